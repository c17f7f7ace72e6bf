// Duels that go wrong end as a player expects and never hang: the matchmaking server or the room
// service down (the popup closes and the screen says so, with a retry), an opponent who leaves
// before the countdown (the main menu after 5 s), during it (the duel is over at once) or during
// the fight (the survivor plays on alone and wins), and the game paused in the middle of a duel
// (the main menu). The opponent is a
// scripted client of the matchmaker and the room service in the test; the player is the game.
#include <signal.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "../support/GameProgram.h"
#include "../support/TempDir.h"
#include "DuelHarness.h"
#include "platform/net/Client.h"
#include "platform/net/MatchmakingMessages.h"
#include "platform/rooms/RoomClient.h"
#include "platform/rating/TwoPlayerCalculator.h"

namespace {

using namespace duel_test;
namespace mm = net::matchmaking;
using Clock = std::chrono::steady_clock;

// FinalOnly: falls at once with a big score and, once it is the master (its opponent gone),
// publishes its own final score but never the duel's result, and leaves.
enum class Leave { BeforeCountdown, DuringCountdown, DuringFight, Never, FinalOnly };

// An opponent that searches, enters the room the matchmaker names, plays the duel's protocol as
// far as `when` allows (ready, the master's duel object and countdown when it is the master),
// and then leaves. Run it on a thread of its own; Stop ends it.
class FakeOpponent : public rooms::RoomListener {
 public:
  FakeOpponent(const Servers& servers, const Account& account, Leave when, bool joinAfterThePlayer, int mastery)
      : servers_(servers), account_(account), when_(when), joinAfterThePlayer_(joinAfterThePlayer), mastery_(mastery) {
    room_.AddListener(this);
  }
  ~FakeOpponent() override { room_.RemoveListener(this); }
  void Stop() { stop_ = true; }
  std::atomic<bool> joined{false}, sawOpponent{false}, left{false}, opponentLeft{false}, madeMaster{false};

  void Run() {
    const auto until = Clock::now() + std::chrono::seconds(90);
    if (!FindRoom(until)) return;
    rooms::AuthValues auth;
    auth.AddParameter("user", account_.id);
    auth.AddParameter("username", "Brun");
    auth.AddParameter("ticket", RoomTicket(servers_.gamePort(), account_));
    room_.SetAuthValues(auth);
    room_.SetLocalPlayerProperties({{"isTeam1", isTeam1_}, {"isReady", false}, {"mu", 25.0f}, {"sigma", 5.0f},
                                    {"rating", std::int32_t{1400}}, {"mastery", std::int32_t{mastery_}},
                                    {mm::kPairingProperty, pairing_}},
                                   false);
    rooms::AppSettings settings;
    settings.port = servers_.roomsPort();
    room_.ConnectUsingSettings(settings, "1.0");
    while (!stop_ && !left && Clock::now() < until) {
      room_.Service();
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (room_.IsConnected()) room_.Disconnect();
    for (int i = 0; i < 100 && room_.IsConnected(); ++i) {
      room_.Service();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  void OnConnectedToMaster() override {
    // After the player: the player's game is in the room first and is its master.
    if (joinAfterThePlayer_) std::this_thread::sleep_for(std::chrono::seconds(2));
    rooms::RoomOptions options;
    options.isVisible = false;
    options.maxPlayers = 2;
    room_.JoinOrCreateRoom(roomName_, options);
  }
  void OnJoinedRoom() override { joined = true; }
  void OnPlayerLeftRoom(const rooms::Player&) override { opponentLeft = true; }
  void OnMasterClientSwitched(const rooms::Player&) override {
    if (room_.IsMasterClient() && !opponentLeft) madeMaster = true;
  }
  void OnRoomObjectCreated(const rooms::RoomObject& object) override {
    view_ = object.viewId;
    room_.SetRpcHandler(view_, [this](const rooms::RpcCall& call) {
      if (call.method == "CountdownStart") countdown_ = call.serverTime;
    });
  }

 private:
  // The search: one request, the room message, "bye".
  bool FindRoom(Clock::time_point until) {
    net::PeerSettings settings;
    settings.appIdentifier = mm::kAppIdentifier;
    net::Client client(settings);
    if (!client.Start()) return false;
    net::Connection server = client.Connect("127.0.0.1", servers_.matchmakerPort());
    while (Clock::now() < until) {
      auto message = client.WaitMessage(std::chrono::milliseconds(20));
      if (!message) continue;
      if (message->kind() == net::MessageKind::StatusChanged && message->status() == net::ConnectionStatus::Connected) {
        net::MessageWriter out;
        mm::Write(out, mm::SearchRequest{});
        server.Send(out);
      } else if (message->kind() == net::MessageKind::Data) {
        if (auto room = mm::ReadRoomMessage(message->reader())) {
          roomName_ = room->roomName;
          isTeam1_ = room->isTeam1;
          pairing_ = room->pairing;
          server.Disconnect(mm::kReasonBye);
          client.Shutdown(mm::kReasonBye);
          return true;
        }
      }
    }
    return false;
  }

  void GoAway() {
    room_.Disconnect();
    left = true;
  }

  void Step() {
    if (!room_.InRoom()) return;
    const auto others = room_.OtherPlayers();
    if (!others.empty()) sawOpponent = true;
    if (when_ == Leave::BeforeCountdown) {
      if (sawOpponent && !leaveAt_) leaveAt_ = Clock::now() + std::chrono::seconds(1);
      if (leaveAt_ && Clock::now() > *leaveAt_) GoAway();
      return;
    }
    if (!readied_) {
      room_.SetLocalPlayerProperties({{"isReady", true}}, false);
      readied_ = true;
    }
    if (room_.IsMasterClient() && view_ == 0 && !instantiated_ && sawOpponent) {
      room_.InstantiateRoomObject("DuelManager", rooms::Pose{});
      instantiated_ = true;
    }
    const bool everyoneReady =
        !others.empty() && rooms::Get<bool>(others.front()->customProperties, "isReady").value_or(false);
    if (room_.IsMasterClient() && view_ != 0 && countdown_ == 0 && everyoneReady) room_.Rpc(view_, "CountdownStart", {});
    if (countdown_ == 0) return;
    if (when_ == Leave::DuringCountdown) GoAway();
    if (when_ == Leave::DuringFight && room_.ServerTime() > countdown_ + 3.0 + 2.0) GoAway();
    if (when_ == Leave::FinalOnly) FallAndPublishOwnFinal();
  }

  void FallAndPublishOwnFinal() {
    const char* own = isTeam1_ ? "team1Score" : "team2Score";
    if (!fallen_ && room_.ServerTime() > countdown_ + 3.0) {
      room_.SetRoomProperties({{own, kFinalScore}}, false);
      room_.SetLocalPlayerProperties({{"isReady", false}}, false);
      fallen_ = true;
    }
    if (fallen_ && opponentLeft && room_.IsMasterClient()) {
      room_.SetRoomProperties({{own, kFinalScore}}, true);
      GoAway();
    }
  }

  const Servers& servers_;
  Account account_;
  const Leave when_;
  const bool joinAfterThePlayer_;
  const int mastery_;
  rooms::RoomClient room_;
  std::string roomName_, pairing_;
  bool isTeam1_ = false;
  static constexpr std::int32_t kFinalScore = 500;
  bool readied_ = false, instantiated_ = false, fallen_ = false;
  std::uint32_t view_ = 0;
  double countdown_ = 0;
  std::optional<Clock::time_point> leaveAt_;
  std::atomic<bool> stop_{false};
};

class DuelFaults : public ::testing::Test {
 protected:
  // Runs the game (signed in as Alda, searching from the main menu) against an opponent who
  // leaves `when`; returns the game's dump.
  // `mastery`: the opponent's; `ownMastery`: the player's saved one.
  json::Value Duel(Leave when, const std::string& gameArgs, bool joinAfterThePlayer = false, int mastery = 0,
                   int ownMastery = 0) {
    httplib::Client http("127.0.0.1", servers_.gamePort());
    const Account alda = SignIn(http, std::string(64, 'a'), "Alda"), brun = SignIn(http, std::string(64, 'b'), "Brun");
    Prepare(game_.path() / "data", alda, "Alda");
    const std::string prefs = std::string(DRAVO_BIN_DIR) + "/dravo-prefs " + (game_.path() / "data").string();
    EXPECT_EQ(std::system((prefs + " mastery=" + std::to_string(ownMastery) + " >/dev/null").c_str()), 0);
    opponent_ = std::make_unique<FakeOpponent>(servers_, brun, when, joinAfterThePlayer, mastery);
    std::thread fake([this] { opponent_->Run(); });
    json::Value dump = test_support::RunGame(game_.path(), "--bot --bot-menus duel --seed 3 " + gameArgs, servers_.Environment());
    opponent_->Stop();
    fake.join();
    EXPECT_TRUE(opponent_->joined) << "the opponent never reached the room";
    return dump;
  }
  const test_support::TempDir dir_{"dravo-duel-faults"};
  const test_support::TempDir game_{"dravo-duel-faults-game"};
  Servers servers_{dir_.path()};
  std::unique_ptr<FakeOpponent> opponent_;
};

// The duel's lines of a run's log, for a failure's message.
std::string DuelLog(const json::Value& dump) {
  std::string out;
  const json::Value& log = dump["log"];
  for (size_t i = 0; i < log.Size(); ++i) {
    const std::string line = log[i]["message"].AsString();
    if (line.find("duel") != std::string::npos || line.find("match") != std::string::npos) out += line + "\n";
  }
  return out;
}

bool PopupOpen(const json::Value& dump, const std::string& name) {
  const json::Value& popups = dump["popups"];
  for (size_t i = 0; i < popups.Size(); ++i)
    if (popups[i].AsString() == name) return true;
  return false;
}

TEST_F(DuelFaults, TheMatchmakerOrTheRoomServiceDownClosesThePopupAndSaysSoWithARetry) {
  httplib::Client http("127.0.0.1", servers_.gamePort());
  Prepare(game_.path() / "data", SignIn(http, std::string(64, 'a'), "Alda"), "Alda");
  // Ports where nothing answers: the library gives up on the connection after its time-out.
  struct Case {
    std::string rooms, matchmaker;
    const char* logged;
  } cases[] = {{std::to_string(servers_.roomsPort()), "9", "the matchmaking server closed the search"},
               {"9", std::to_string(servers_.matchmakerPort()), "the room service cannot be reached"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    const std::string env = "DRAVO_SERVER=" + servers_.gameUrl() + " DRAVO_ROOMS=127.0.0.1:" + c.rooms +
                            " DRAVO_MATCHMAKER=127.0.0.1:" + c.matchmaker;
    const std::string script = test_support::ScriptOption(game_.path(), R"([{"t":1,"click":"MainMenu/DuelButton"}])");
    const json::Value dump = test_support::RunGame(game_.path(), script + " --seconds 16", env);
    EXPECT_EQ(dump["scene"].AsInt(), 1);
    EXPECT_TRUE(test_support::Logged(dump, c.logged));
    EXPECT_FALSE(PopupOpen(dump, "MultiplayerInfoPopup"));
    EXPECT_TRUE(PopupOpen(dump, "ConnectionNotice"));
    EXPECT_EQ(dump["duel"]["status"].AsInt(), 0);
  }
}

TEST(DuelSearch, EachPriorityReturnSearchesAgainOneHigher) {
  const test_support::TempDir dir("dravo-duel-priority"), game("dravo-duel-priority-game");
  Servers servers(dir.path(), 1.0);
  httplib::Client http("127.0.0.1", servers.gamePort());
  Prepare(game.path() / "data", SignIn(http, std::string(64, 'a'), "Alda"), "Alda");
  const std::string script = test_support::ScriptOption(game.path(), R"([{"t":1,"click":"MainMenu/DuelButton"}])");
  const json::Value dump = test_support::RunGame(game.path(), script + " --seconds 8", servers.Environment());
  const auto returns = static_cast<int>(servers.matchmakerCounters().priorityReturns.load());
  ASSERT_GE(returns, 2) << "a lone searcher is sent back every second";
  // The first request of the search carried 0, each return the next one higher (a return sent
  // as the game quits may not have reached it).
  EXPECT_GE(dump["duel"]["priority"].AsInt(), 2);
  EXPECT_LE(dump["duel"]["priority"].AsInt(), returns);
  EXPECT_TRUE(test_support::Logged(dump, "sent back to search again with priority 1"));
  EXPECT_TRUE(test_support::Logged(dump, "sent back to search again with priority 2"));
  EXPECT_TRUE(PopupOpen(dump, "MultiplayerInfoPopup")) << "still searching";
}

TEST_F(DuelFaults, AnOpponentWhoLeavesBeforeTheCountdownSendsThePlayerBackToTheMenu) {
  const json::Value dump = Duel(Leave::BeforeCountdown, "--seconds 20");
  EXPECT_TRUE(test_support::Logged(dump, "no opponent in the room; back to the main menu"));
  EXPECT_EQ(dump["scene"].AsInt(), 1);
}

TEST_F(DuelFaults, AnOpponentWhoLeavesDuringTheCountdownEndsTheDuelAtOnce) {
  // The player waits alone for a moment first, so the missing-opponent timer runs: it must not
  // take the player away from the results once the duel has begun.
  // The opponent's higher mastery is the duel's difficulty.
  const json::Value dump = Duel(Leave::DuringCountdown, "--seconds 40", true, 4);
  ASSERT_EQ(dump["scene"].AsInt(), 4) << DuelLog(dump);
  const json::Value& duel = dump["duel"];
  EXPECT_EQ(duel["state"].AsInt(), 5);
  EXPECT_TRUE(duel["results"]["shown"].AsBool());
  EXPECT_EQ(duel["waves"].Size(), 0u) << "no fight began";
  EXPECT_EQ(duel["results"]["outcome"].AsInt(), 0);
  EXPECT_EQ(dump["wallet"]["jades"].AsInt(), 2) << "a draw pays 2, at 0 - 0 too";
  EXPECT_EQ(duel["soulsCollected"].AsInt(), 0);
  EXPECT_FALSE(duel["results"]["doubleOffered"].AsBool()) << "no souls to double";
  // A fresh player's 25 and 25 / 3 show as 1000; 0 - 0 changes no rating.
  EXPECT_EQ(duel["players"][0]["rating"].AsInt(), 1000);
  EXPECT_EQ(duel["players"][1]["rating"].AsInt(), 1400);
  EXPECT_EQ(dump["fight"]["numberOfWaves"].AsInt(), 4);
}

TEST_F(DuelFaults, AnOpponentWhoLeavesDuringTheFightLeavesTheSurvivorPlayingOnToAWin) {
  // An opponent of lower mastery leaves the player's own difficulty alone.
  const json::Value dump = Duel(Leave::DuringFight, "--seconds 120", false, 0, 2);
  ASSERT_EQ(dump["scene"].AsInt(), 4) << DuelLog(dump);
  const json::Value& duel = dump["duel"];
  EXPECT_TRUE(duel["results"]["shown"].AsBool());
  EXPECT_GE(duel["waves"].Size(), 1u) << "the survivor, now the master, made its own waves";
  EXPECT_EQ(duel["results"]["outcome"].AsInt(), 1);
  EXPECT_GT(duel["players"][0]["score"].AsInt(), 0);
  EXPECT_EQ(duel["results"]["doubleOffered"].AsBool(), duel["soulsCollected"].AsInt() > 0);
  EXPECT_EQ(dump["wallet"]["jades"].AsInt(), 5);
  EXPECT_EQ(dump["fight"]["numberOfWaves"].AsInt(), 2 + static_cast<int>(duel["waves"].Size()));
}

TEST_F(DuelFaults, AMasterWhoFallsFirstHandsTheMasterRoleToTheOpponent) {
  // The player's game enters the room first and is its master; its bot stops fighting after a
  // few waves and falls, while the opponent stands.
  const std::string script =
      test_support::ScriptOption(game_.path(), R"([{"after":"duel: the master role goes to the opponent","quit":true}])");
  const json::Value dump = Duel(Leave::Never, script + " --seconds 60", true);
  EXPECT_TRUE(test_support::Logged(dump, "duel: the master role goes to the opponent")) << DuelLog(dump);
  EXPECT_TRUE(opponent_->madeMaster) << "the service made the opponent the master while the player stayed";
  EXPECT_EQ(dump["duel"]["state"].AsInt(), 4) << "the fallen player waits for the new master to end the duel";
}

TEST_F(DuelFaults, PausingTheGameMidDuelLeavesTheDuelForTheMainMenu) {
  const std::string script =
      test_support::ScriptOption(game_.path(), R"([{"after":"duel: the fight begins","pause":true},)"
                                               R"({"after":"duel: the game was paused","pause":false}])");
  const json::Value dump = Duel(Leave::Never, script + " --seconds 30");
  EXPECT_TRUE(test_support::Logged(dump, "duel: the fight begins"));
  EXPECT_TRUE(test_support::Logged(dump, "duel: the game was paused"));
  EXPECT_EQ(dump["scene"].AsInt(), 1);
  EXPECT_TRUE(opponent_->opponentLeft) << "the opponent saw the player go";
}

// The player's game is the master and is killed mid-fight, while its opponent has already fallen
// far ahead: the room service gives the seat up after its grace, the opponent (master now)
// publishes only its own final and goes, and the game server settles the room once its window
// has passed, a forfeit for the side that went silent.
TEST(DuelSilentMaster, AMasterKilledMidFightLosesByForfeitOnceTheSettlementWindowHasPassed) {
  const test_support::TempDir dir("dravo-duel-silent"), game("dravo-duel-silent-game");
  Servers servers(dir.path(), 15, 2);
  httplib::Client http("127.0.0.1", servers.gamePort());
  const Account alda = SignIn(http, std::string(64, 'a'), "Alda"), brun = SignIn(http, std::string(64, 'b'), "Brun");
  const rating::Rating before[2] = {Stored(http, alda), Stored(http, brun)};
  Prepare(game.path() / "data", alda, "Alda");
  FakeOpponent opponent(servers, brun, Leave::FinalOnly, true, 0);
  std::thread fake([&] { opponent.Run(); });

  const auto pid = game.path() / "pid", log = game.path() / "log.txt";
  const std::string cmd = "echo $$ > " + pid.string() + "; exec env " + servers.Environment() + " " + DRAVO_BIN_DIR +
                          "/dravo --headless --data-dir " + (game.path() / "data").string() +
                          " --bot --bot-menus duel --seed 3 --seconds 120 2>" + log.string();
  std::thread run([&] { (void)std::system(cmd.c_str()); });  // killed: its status says so
  const bool fighting = test_support::WaitForLogLine(log, "duel: the fight begins");
  int gamePid = 0;
  std::ifstream(pid) >> gamePid;
  if (gamePid > 0) kill(gamePid, SIGKILL);
  run.join();
  ASSERT_TRUE(fighting);

  // Bounded: the grace (10 s after the last word), the window (2 s) and the checks (every second).
  auto [lost, won] = rating::TwoPlayerCalculator().Rate(before[0], before[1], rating::Outcome::Loss);
  rating::Rating after[2];
  for (int i = 0; i < 600; ++i) {
    const Account now[2] = {SignIn(http, alda.device, "Alda"), SignIn(http, brun.device, "Brun")};
    after[0] = Stored(http, now[0]);
    after[1] = Stored(http, now[1]);
    if (after[0].mu != before[0].mu) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  opponent.Stop();
  fake.join();
  EXPECT_TRUE(opponent.left) << "the opponent became the master, published its final and went";
  EXPECT_NEAR(after[0].mu, lost.mu, 1e-12);
  EXPECT_NEAR(after[1].mu, won.mu, 1e-12);
}

}  // namespace
