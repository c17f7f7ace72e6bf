#pragma once
// The latest survival run this game posted with its replay, as the server checks it. A posted
// run is "checking" until the server has played it back, then placed on the board or rejected
// with why; a run the server will not rank (another content version, a replay it cannot take) is
// refused with the server's message; a run that cannot be posted (nobody signed in, no network)
// is held with its replay (HeldRun) and posted at the next sign-in.
//
//   RunChecks::Submit({score, mastery, items, web::Deflate(document)});   // at a game over
//   RunChecks::Latest().status ...                                        // what the screens show
#include <functional>
#include <string>

#include "game/online/HeldRun.h"

class RunChecks {
 public:
  enum class Status { None, Sending, Pending, Verified, Rejected, Refused, Held };
  struct Check {
    Status status = Status::None;
    std::string run;     // the server's id of the run
    std::string reason;  // why it was rejected or refused, as the server says
    int score = 0;
    int place = 0;       // on the daily board, once verified
  };

  // The first wait between two questions about a pending run, doubled each time up to the last.
  static constexpr float kFirstPollSeconds = 1, kLastPollSeconds = 30;

  static const Check& Latest();
  // Posts a game over's run; held instead when nobody is signed in, or when the post gets no
  // answer.
  static void Submit(HeldRun::Run run);
  // Posts the held run, if there is one; it stays held until the server has answered.
  static void ResendHeld();
  // Asks the server once where the latest run stands, when it is pending; `answered` runs after
  // the answer (or the failure) has been taken in.
  static void AskStatus(std::function<void()> answered = {});
  // What the player reads about `check`, translated ("checking…", "placed 3rd", "rejected: …").
  static std::string Describe(const Check& check);
  // Forgets the latest run (tests, a new process).
  static void Reset();

 private:
  static void Post(HeldRun::Run run, bool fromHeld);
  static void TakePostAnswer(long status, const std::string& body, const HeldRun::Run& run, bool fromHeld);
  static void TakeStatus(const std::string& body);
};
