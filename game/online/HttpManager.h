#pragma once
// The game's client of its own game server. Every exchange is one GET whose query carries the
// data; answers the game reads are passed to a callback as text. Until a game server is
// configured every request is refused with one log line and no callback runs, exactly as a
// failed request: nothing is ever reported as sent.
#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class HttpManager : public engine::Component {
 public:
  using Callback = std::function<void(const std::string& body)>;

  // The client that registered itself last; callers reach the server through it.
  static inline engine::Ref<HttpManager> instance;

  void Awake() override;

  // The player's data (daily high score, rating, pending rewards, matchmaking address).
  void GetStartupData(Callback callback);
  // One of the four leaderboards: daily survival (normal, not overall), weekly duel, overall
  // survival, overall duel.
  void GetLeaderboardsData(bool isNormal, bool isOverall, Callback callback);
  // Posts a survival score with the mastery and the equipment list.
  void SendNewScore(int score);
  // Posts the end of a duel, whatever its result.
  void SendDuelWin();
  // Registers the signed-in player's name with the server.
  void Authenticate();

 private:
  void MakeHTTPGET(const std::string& pathAndQuery, Callback callback);
};
