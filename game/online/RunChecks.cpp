#include "game/online/RunChecks.h"

#include "game/core/CurrencyTools.h"
#include "game/core/Translator.h"
#include "game/core/WatchMode.h"
#include "game/data/SetupManager.h"
#include "game/online/HttpManager.h"
#include "platform/engine/Log.h"
#include "platform/json/Document.h"

namespace {

RunChecks::Check& TheLatest() {
  static RunChecks::Check latest;
  return latest;
}

std::string Tr(const char* key) { return Translator::TranslateText(key); }

// A run id is text; a server may well send it as a number.
std::string IdText(const json::Value& v) {
  if (v.IsString()) return v.AsString();
  if (v.IsNumber()) return std::to_string(v.AsInt64());
  return {};
}

// The message a refusal carries, in the player's language where the game knows the case.
std::string RefusalText(const json::Value& answer) {
  const std::string kind = answer["error"].AsString();
  if (kind == "version") return Tr("updateToRank");
  if (kind == "replay") return Tr("replayNotRanked");
  const std::string message = answer["message"].AsString();
  return message.empty() ? Tr("replayNotRanked") : message;
}

}  // namespace

const RunChecks::Check& RunChecks::Latest() { return TheLatest(); }

void RunChecks::Reset() { TheLatest() = Check{}; }

void RunChecks::Submit(HeldRun::Run run) {
  if (WatchMode::Active()) return;
  if (!SetupManager::socialId) {
    // A run that scored nothing would place nowhere: it is not kept for a later sign-in.
    const bool held = run.score > 0 && HeldRun::Hold(run);
    TheLatest() = Check{held ? Status::Held : Status::None, {}, {}, run.score, 0};
    return;
  }
  Post(std::move(run), false);
}

void RunChecks::ResendHeld() {
  if (WatchMode::Active() || !SetupManager::socialId) return;
  if (std::optional<HeldRun::Run> held = HeldRun::Load()) Post(std::move(*held), true);
}

void RunChecks::Post(HeldRun::Run run, bool fromHeld) {
  HttpManager* http = HttpManager::instance.get();
  if (!http) {
    engine::Debug::LogWarning("runs: no game server client; the run is held");
    if (!fromHeld) HeldRun::Hold(run);
    return;
  }
  TheLatest() = Check{Status::Sending, {}, {}, run.score, 0};
  const int score = run.score, multiplier = run.multiplier;
  const std::string itemsList = run.itemsList;
  std::string replay = run.replay;
  http->PostRun(score, multiplier, itemsList, std::move(replay),
                [run = std::move(run), fromHeld](long status, const std::string& body) {
                  TakePostAnswer(status, body, run, fromHeld);
                });
}

void RunChecks::TakePostAnswer(long status, const std::string& body, const HeldRun::Run& run, bool fromHeld) {
  Check& latest = TheLatest();
  std::string error;
  const json::Value answer = json::Parse(body, &error);
  if (status == 200 && error.empty() && !IdText(answer["run"]).empty()) {
    latest = Check{Status::Pending, IdText(answer["run"]), {}, run.score, 0};
    engine::Debug::Log("runs: run " + latest.run + " is being checked");
    if (fromHeld) HeldRun::Clear(run.score);
    return;
  }
  if (status == 409) {
    // The server has the run and will never rank it: holding it would only post it again.
    latest = Check{Status::Refused, {}, error.empty() ? RefusalText(answer) : Tr("replayNotRanked"), run.score, 0};
    if (fromHeld) HeldRun::Clear(run.score);
    return;
  }
  if (status == 404 || status == 405) {
    // A server of before runs were checked takes the score the old way, and ranks it unchecked.
    engine::Debug::LogWarning("runs: the server takes no replays; the score goes without its replay");
    if (HttpManager* http = HttpManager::instance.get()) http->SendNewScore(run.score, run.multiplier, run.itemsList);
    latest = Check{};
    if (fromHeld) HeldRun::Clear(run.score);
    return;
  }
  if (status == 200) {
    // Taken, by a server that does not check runs: posting it again would count it twice.
    engine::Debug::LogWarning("runs: the server took the run without naming it; it is not checked");
    latest = Check{};
    if (fromHeld) HeldRun::Clear(run.score);
    return;
  }
  // No answer, or one that may go another way later (the sign-in ran out, the server was busy or
  // down): the run waits in the held file for another try. Any other refusal never will.
  if (status != 0 && status != 401 && status != 429 && status < 500) {
    engine::Debug::LogWarning("runs: the server refused the run (HTTP " + std::to_string(status) + "); it is not held");
    latest = Check{};
    if (fromHeld) HeldRun::Clear(run.score);
    return;
  }
  const bool held = fromHeld || HeldRun::Hold(run);
  latest = Check{held ? Status::Held : Status::None, {}, {}, run.score, 0};
}

void RunChecks::AskStatus(std::function<void()> answered) {
  HttpManager* http = HttpManager::instance.get();
  const Check& latest = TheLatest();
  if (!http || latest.status != Status::Pending) {
    if (answered) answered();
    return;
  }
  const std::string run = latest.run;
  http->GetRunStatus(run, [run, answered = std::move(answered)](long status, const std::string& body) {
    if (status == 200 && TheLatest().run == run) TakeStatus(body);
    if (answered) answered();
  });
}

void RunChecks::TakeStatus(const std::string& body) {
  std::string error;
  const json::Value answer = json::Parse(body, &error);
  const std::string status = answer["status"].AsString();
  Check& latest = TheLatest();
  if (!error.empty() || !answer.IsObject()) {
    engine::Debug::LogWarning("runs: a run status answer is not JSON of the expected shape; the run stays as it was");
    return;
  }
  if (status == "verified") {
    latest.status = Status::Verified;
    latest.place = answer["place"].AsInt();
    if (answer["score"].IsNumber()) latest.score = answer["score"].AsInt();
    engine::Debug::Log("runs: run " + latest.run + " verified, placed " + std::to_string(latest.place));
  } else if (status == "rejected") {
    latest.status = Status::Rejected;
    latest.reason = answer["reason"].AsString();
    engine::Debug::Log("runs: run " + latest.run + " rejected: " + latest.reason);
  } else if (status != "pending") {
    engine::Debug::LogWarning("runs: a run status \"" + status + "\" is not one the game knows; the run stays as it was");
  }
}

std::string RunChecks::Describe(const Check& check) {
  switch (check.status) {
    case Status::None: return {};
    case Status::Sending:
    case Status::Pending: return Tr("runChecking");
    case Status::Verified:
      return check.place > 0 ? Tr("runPlaced") + " " + CurrencyTools::Ordinal(check.place) : Tr("runPlaced");
    case Status::Rejected: return check.reason.empty() ? Tr("runRejected") : Tr("runRejected") + ": " + check.reason;
    case Status::Refused: return check.reason;
    case Status::Held: return Tr("runHeld");
  }
  return {};
}
