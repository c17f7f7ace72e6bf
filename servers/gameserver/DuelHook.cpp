/*
 * Settles duels from signed room hooks and, when no full result came, from the finals kept for the
 * sides. Handle checks the signature, reads the JSON, finds one user per side and compares the
 * claimed scores with what those users published. A hook with both scores goes on to Settle; one
 * with a single score is only kept in the store. SettleSilent later takes such kept rooms from the
 * store and sends them through the same Settle, which works out the outcome and relies on the
 * store to report whether the room was settled already.
 */
#include "servers/gameserver/DuelHook.h"

#include <optional>
#include <vector>

#include "platform/json/Document.h"
#include "platform/net/MatchmakingMessages.h"
#include "platform/rating/TwoPlayerCalculator.h"
#include "servers/common/HookSignature.h"
#include "servers/common/Log.h"
#include "servers/common/Pairing.h"
#include "servers/common/RoomHook.h"
#include "servers/gameserver/Boards.h"
#include "servers/gameserver/Validation.h"

namespace gameserver {
namespace {

// The game's property names.
constexpr std::string_view kIsTeam1 = "isTeam1";
constexpr std::string_view kScoreKeys[2] = {"team1Score", "team2Score"};
constexpr std::size_t kMaxRoomId = 128;

// Property keys are case-sensitive: a member who also set "TEAM1SCORE" must not be read as
// having set "team1Score", which the case-blind lookup of json::Value would do.
const json::Value* Exact(const json::Value& object, std::string_view key) {
  // A key that occurs twice gives its last value; an absent one gives null, which callers must
  // test.
  const json::Value* found = nullptr;
  for (const json::Member& m : object.Members())
    if (m.key == key) found = &m.value;
  return found;
}

struct Member {
  std::int64_t actorNr = 0;
  std::string user;
  // Both pointers lead into the parsed hook, which must therefore outlive the members. Either may
  // be null.
  const json::Value* properties = nullptr;
  const json::Value* published = nullptr;
};

// The player of one side: the one user whose own "isTeam1" says that side.
struct Side {
  std::string user;
  const Member* last = nullptr;  // the user's latest membership (a rejoin is a new actor)
  bool ambiguous = false;
};

// The log line is written first because the return moves the reason away. Callers leave out the
// room id as long as it has not been checked.
DuelHook::Answer Refuse(int status, std::string reason, std::string_view roomId = {}) {
  servers::LogWarning("room hook refused" + (roomId.empty() ? std::string() : " (room " + std::string(roomId) + ")") +
                      ": " + reason);
  return {status, std::move(reason), false};
}

// Actors without a whole actor number or a valid user id are left out, so they can neither hold a
// side nor count as the one who set the result. Missing properties stay null and do not drop the
// member.
std::vector<Member> Members(const json::Value& hook) {
  std::vector<Member> out;
  const json::Value* actors = Exact(hook, room_hook::kActors);
  if (!actors) return out;
  for (const json::Value& a : actors->Items()) {
    const json::Value* nr = Exact(a, room_hook::kActorNr);
    const json::Value* user = Exact(a, room_hook::kUser);
    if (!nr || !nr->IsInt() || !user || !ValidPlayerId(user->StringView())) continue;
    out.push_back({nr->AsInt64(), user->AsString(), Exact(a, room_hook::kProperties),
                   Exact(a, room_hook::kRoomPropertiesSet)});
  }
  return out;
}

// A missing, non-integer or negative value, or one above the cap, gives no value, which callers
// must keep apart from a score of 0. The cap itself passes.
std::optional<std::int64_t> Score(const json::Value* v, std::int64_t cap) {
  if (!v || !v->IsInt() || v->AsInt64() < 0 || v->AsInt64() > cap) return std::nullopt;
  return v->AsInt64();
}

}  // namespace

DuelHook::Answer DuelHook::Handle(std::string_view body, std::string_view signature) const {
  if (config_.roomHookSecret.empty()) return {503, "room hooks are not configured", false};
  // The signature is made over the raw body, so it is checked before anything is parsed.
  if (!servers::HookSignatureValid(config_.roomHookSecret, body, signature))
    return Refuse(401, "missing or wrong signature (" + std::to_string(body.size()) + " bytes)");
  std::string parseError;
  json::Value hook = json::Parse(body, &parseError);
  if (!hook.IsObject()) return Refuse(400, "the body is not a JSON object");
  const json::Value* event = Exact(hook, room_hook::kEvent);
  const json::Value* changed = Exact(hook, room_hook::kChanged);
  if (!event || !event->IsString() || !changed || !changed->IsObject())
    return Refuse(400, "the hook has no event or no changed properties");
  // A key that is present with an unusable value is still found here, so it is refused further
  // down instead of being ignored as no result.
  const json::Value* finals[2] = {Exact(*changed, kScoreKeys[0]), Exact(*changed, kScoreKeys[1])};
  // The master's result carries both scores, a side's own final one; every other change is of
  // no concern here.
  if (event->StringView() != room_hook::kRoomProperties || (!finals[0] && !finals[1]))
    return {200, "not a duel result", false};

  const json::Value* roomIdValue = Exact(hook, room_hook::kRoomId);
  std::string roomId = roomIdValue ? roomIdValue->AsString() : "";
  if (roomId.empty() || !ValidPlayerId(roomId) || roomId.size() > kMaxRoomId)
    return Refuse(400, "the hook has no valid room id");
  const json::Value* actor = Exact(hook, room_hook::kActor);
  if (!actor || !actor->IsInt()) return Refuse(400, "the hook does not say who set the result", roomId);

  std::vector<Member> members = Members(hook);
  const json::Value* roomName = Exact(hook, room_hook::kRoom);
  const std::string room = roomName && roomName->IsString() ? roomName->AsString() : "";
  const bool paired = !config_.pairingSecret.empty();
  Side sides[2];
  const Member* setter = nullptr;
  std::optional<std::int64_t> pairedMs;
  // One pass finds the setter and the sides. The setter is matched first, because a member skipped
  // below for having no side may still be an earlier membership of one of the two players.
  for (const Member& m : members) {
    if (m.actorNr == actor->AsInt64()) setter = &m;
    std::optional<int> sideOf;
    if (paired) {
      // The side is the one the matchmaker's pass names; what the player says of it counts
      // for nothing.
      const json::Value* pass = m.properties ? Exact(*m.properties, net::matchmaking::kPairingProperty) : nullptr;
      auto read = pass && pass->IsString() ? servers::ReadPairing(config_.pairingSecret, room, pass->StringView())
                                           : std::nullopt;
      if (!read) continue;
      // Both sides must hold the same pairing time: passes stamped 1000 and 2000 belong to
      // different pairings and cannot make up one duel.
      if (pairedMs && *pairedMs != read->timeMs) return Refuse(409, "the sides hold passes of two pairings", roomId);
      pairedMs = read->timeMs;
      // The pass counts sides from 1, the array from 0.
      sideOf = read->side - 1;
    } else {
      const json::Value* team = m.properties ? Exact(*m.properties, kIsTeam1) : nullptr;
      if (!team || !team->IsBool()) continue;
      sideOf = team->AsBool() ? 0 : 1;
    }
    Side& side = sides[*sideOf];
    // The same user again only moves `last` on to the later entry. A different user marks the side
    // for good, even if the first one follows once more.
    if (!side.user.empty() && side.user != m.user) side.ambiguous = true;
    side.user = m.user;
    side.last = &m;
  }
  if (paired && (sides[0].user.empty() || sides[1].user.empty()))
    return Refuse(409, "the matchmaker did not pair this room's players", roomId);
  // pairedMs holds a value here, since filled sides mean that a pass was read. The 64-bit factor
  // keeps the change from seconds to milliseconds from overflowing an int.
  if (paired && clock_.NowMs() - *pairedMs > std::int64_t{config_.pairingMaxAgeSeconds} * 1000)
    return Refuse(409, "the pairing is too old to settle", roomId);
  for (const Side& side : sides)
    if (side.user.empty() || side.ambiguous)
      return Refuse(409, "the room does not hold exactly one player per side", roomId);
  if (sides[0].user == sides[1].user) return Refuse(409, "one player stands on both sides", roomId);
  // Compared by user, not by actor number, so a result set under a player's earlier membership
  // still counts.
  if (!setter || (setter->user != sides[0].user && setter->user != sides[1].user))
    return Refuse(409, "the result was set by someone who is not one of the two players", roomId);

  DuelSettlement duel;
  duel.roomId = roomId;
  // What a side's player published for itself; one who never scored never published.
  auto publishedBy = [&](int s) {
    // Nothing published gives 0, a usable score gives itself, and an unusable one gives no value.
    // `last` is set for both sides by now, because each has a user.
    const json::Value* own = sides[s].last->published ? Exact(*sides[s].last->published, kScoreKeys[s]) : nullptr;
    return own ? Score(own, config_.scoreCap) : std::optional<std::int64_t>(0);
  };
  if (!finals[0] || !finals[1]) {
    const int s = finals[0] ? 0 : 1;
    if (setter->user != sides[s].user)
      return Refuse(409, std::string(kScoreKeys[s]) + " alone must come from that side's own player", roomId);
    auto final = Score(finals[s], config_.scoreCap);
    if (!final)
      return Refuse(400, std::string(kScoreKeys[s]) + " must be a whole number from 0 to the score cap", roomId);
    for (int i = 0; i < 2; ++i) duel.playerIds[i] = sides[i].user;
    duel.scores[s] = *final;
    // This is only what is known of the other side so far: its own published score, or 0 when that
    // is missing or unusable.
    duel.scores[1 - s] = publishedBy(1 - s).value_or(0);
    store_.RecordFinal(duel, s, clock_.NowMs());
    return {200, "final kept", false};
  }
  for (int s = 0; s < 2; ++s) {
    auto final = Score(finals[s], config_.scoreCap);
    if (!final)
      return Refuse(400, std::string(kScoreKeys[s]) + " must be a whole number from 0 to the score cap", roomId);
    auto published = publishedBy(s);
    // `final` holds a value here, so an unusable published score, being empty, cannot match it. If
    // the side published nothing, a claimed 300 meets 0 and is refused, while a claimed 0 passes.
    if (published != final)
      return Refuse(409,
                    std::string(kScoreKeys[s]) + " " + std::to_string(*final) + " contradicts what player " +
                        sides[s].user + " published for itself (" +
                        (published ? std::to_string(*published) : std::string("not a score")) + ")",
                    roomId);
    duel.playerIds[s] = sides[s].user;
    duel.scores[s] = *final;
  }
  return Settle(duel);
}

int DuelHook::SettleSilent() const {
  if (config_.roomHookSecret.empty()) return 0;
  const std::int64_t before = clock_.NowMs() - std::int64_t{config_.duelSettleWindowSeconds} * 1000;
  int settled = 0;
  for (PendingDuel& pending : store_.PendingDuelsBefore(before, 1000)) {
    DuelSettlement& duel = pending.duel;
    // When just one side published, the other one forfeits: {true, false} gives 1 and {false,
    // true} gives 0. Equal flags leave the forfeit as the store delivered it.
    if (pending.published[0] != pending.published[1]) duel.forfeit = pending.published[0] ? 1 : 0;
    servers::LogInfo("duel room " + duel.roomId + ": no result from its master in time; settled from its sides' finals" +
                     (duel.forfeit >= 0 ? ", a forfeit of " + duel.playerIds[duel.forfeit] + ", who went silent" : ""));
    settled += Settle(duel).settled;
    // Runs whatever Settle answered, so a room that was already settled or has an unknown player
    // is not taken up again. If Settle throws, this is not reached and the finals stay for a later
    // check.
    store_.ForgetFinals(duel.roomId);
  }
  return settled;
}

// Works on its own copy of the duel, to which it adds the day's rating limit before handing it to
// the store together with the rerate callback.
DuelHook::Answer DuelHook::Settle(DuelSettlement duel) const {
  const std::string& roomId = duel.roomId;
  auto rerate = [&duel](const std::array<MuSigma, 2>& before) {
    // The outcome is seen from side 0, whose rating goes into Rate first. A forfeit outranks the
    // scores: with forfeit 0 and scores of 500 to 300, side 0 still loses.
    auto outcome = duel.forfeit >= 0                 ? (duel.forfeit == 1 ? rating::Outcome::Win : rating::Outcome::Loss)
                   : duel.scores[0] > duel.scores[1] ? rating::Outcome::Win
                   : duel.scores[0] < duel.scores[1] ? rating::Outcome::Loss
                                                     : rating::Outcome::Draw;
    rating::Rating a{before[0].mu, before[0].sigma}, b{before[1].mu, before[1].sigma};
    if (rating::TwoPlayerCalculator::Invalid(a, b)) return before;  // a stored rating no update can use
    auto [na, nb] = rating::TwoPlayerCalculator().Rate(a, b, outcome);
    return std::array<MuSigma, 2>{MuSigma{na.mu, na.sigma}, MuSigma{nb.mu, nb.sigma}};
  };
  std::int64_t now = clock_.NowMs();
  duel.ratedPerDay = config_.ratedDuelsPerPairPerDay;
  // The day of the pair's rating limit is the daily survival board's period, so the limit starts
  // afresh when that board's day does.
  duel.dayStartMs = PeriodStartMs(Board::DailySurvival, PeriodAt(Board::DailySurvival, now));
  std::string summary = "room " + roomId + ": " + duel.playerIds[0] + " " + std::to_string(duel.scores[0]) + " – " +
                        std::to_string(duel.scores[1]) + " " + duel.playerIds[1];
  switch (store_.SettleDuel(duel, rerate, PeriodAt(Board::WeeklyDuel, now), now)) {
    case SettleResult::Settled:
      servers::LogInfo("duel settled, " + summary);
      return {200, "", true};
    case SettleResult::SettledUnrated:
      servers::LogInfo("duel settled without rating (the pair's rated duels of the day are used up), " + summary);
      return {200, "the two players' rated duels of the day are used up: not rated", true};
    case SettleResult::AlreadySettled:
      servers::LogInfo("duel already settled, hook ignored, " + summary);
      return {200, "already settled", false};
    case SettleResult::UnknownPlayer: break;
  }
  // UnknownPlayer leaves the switch to get here; the other results have returned above.
  return Refuse(404, "a player of the duel is not known here", roomId);
}

}  // namespace gameserver
