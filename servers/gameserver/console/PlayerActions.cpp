// The console's changes to a player: rename, reset the name, ban and unban, each refused with a
// clear page when its form is not valid, and written with its audit row.
#include "servers/gameserver/Validation.h"
#include "servers/gameserver/console/Console.h"
#include "servers/gameserver/console/Answers.h"

namespace gameserver {

using namespace console_answers;

namespace {

// The message in Ban states this limit as "200 bytes", so the two must change together.
constexpr std::size_t kMaxBanReason = 200;

// The player a change names, or a 404 page already sent.
std::optional<Profile> Target(Store& store, const httplib::Request& req, httplib::Response& res) {
  // An id of the wrong form never reaches the store; it gets the same 404 as a well-formed id that
  // nobody has.
  const std::string id = req.get_param_value("id");
  auto profile = ValidPlayerId(id) ? store.FindByPlayerId(id) : std::nullopt;
  if (!profile) SendHtml(res, 404, html::MessagePage("No such player", "No player has this public id.", "/console/players"));
  return profile;
}

// Callers build this from the profile Target read before the change, so a rename's audit text
// holds the old name beside the new one.
std::string Who(const Profile& p) { return "player " + p.account.playerId + " (\"" + p.account.name + "\")"; }

// `what` travels in the query and may hold a space ("name reset"), hence the escaping.
void Done(httplib::Response& res, const Profile& p, const std::string& what) {
  Redirect(res, "/console/player?id=" + html::Url(p.account.playerId) + "&done=" + html::Url(what));
}

void Invalid(httplib::Response& res, const Profile& p, const std::string& why) {
  SendHtml(res, 400, html::MessagePage("Not changed", why, "/console/player?id=" + html::Url(p.account.playerId)));
}

}  // namespace

void Console::Rename(const httplib::Request& req, httplib::Response& res, const Session& s) {
  auto p = Target(store_, req, res);
  if (!p) return;
  const std::string name = req.get_param_value("name");
  // The empty name is refused here because it is what ResetName stores; an operator has to ask for
  // that by its own action.
  if (name.empty() || !ValidText(name, kMaxNameBytes))
    return Invalid(res, *p, "A name is UTF-8 text of 1 to 64 bytes without control characters.");
  store_.Rename(p->account.key, name, {s.operatorName, "rename", Who(*p) + " renamed to \"" + name + "\"", clock_.NowMs()});
  Done(res, *p, "renamed");
}

void Console::ResetName(const httplib::Request& req, httplib::Response& res, const Session& s) {
  auto p = Target(store_, req, res);
  if (!p) return;
  // The same store call as a rename, told apart in the audit by its action, "reset name".
  store_.Rename(p->account.key, "", {s.operatorName, "reset name", Who(*p), clock_.NowMs()});
  Done(res, *p, "name reset");
}

void Console::Ban(const httplib::Request& req, httplib::Response& res, const Session& s) {
  auto p = Target(store_, req, res);
  if (!p) return;
  const std::string reason = req.get_param_value("reason");
  if (reason.empty() || !ValidText(reason, kMaxBanReason))
    return Invalid(res, *p, "A ban needs a reason the player is shown: 1 to 200 bytes of text.");
  // The store's answer decides whether the player was banned already; `p` was read earlier and may
  // be out of date by now.
  if (!store_.Ban(p->account.key, reason, {s.operatorName, "ban", Who(*p) + ": " + reason, clock_.NowMs()}))
    return Invalid(res, *p, "This player is banned already.");
  Done(res, *p, "banned");
}

void Console::Unban(const httplib::Request& req, httplib::Response& res, const Session& s) {
  auto p = Target(store_, req, res);
  if (!p) return;
  // As in Ban, the store itself reports that there was nothing to lift, and then the operator sees
  // a 400 page instead of a redirect.
  if (!store_.Unban(p->account.key, {s.operatorName, "unban", Who(*p), clock_.NowMs()}))
    return Invalid(res, *p, "This player is not banned.");
  Done(res, *p, "unbanned");
}

}  // namespace gameserver
