#pragma once
// The room service: clients connect with the messaging library (application identifier
// "Dravo-Rooms"), sign in through the game server's custom authentication, join the default
// lobby and join or create rooms by name. In a room it relays player and room properties to
// every member (forwarding the flagged ones to the game server, signed), keeps a master client,
// room objects and their view ids, relays remote procedure calls stamped with the service's
// clock, and answers the pings clients estimate that clock from. A room whose name hashes to
// another instance is answered with a redirect there, so both players of a room meet on one
// instance. Everything runs on one thread (Run); authentication and hooks go to workers.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/net/Server.h"
#include "servers/common/Pairing.h"
#include "servers/rooms/AuthRelay.h"
#include "servers/rooms/ConsistentHash.h"
#include "servers/rooms/HookSender.h"
#include "servers/rooms/Room.h"
#include "servers/rooms/RoomsConfig.h"

namespace rooms_server {

// What the service has done, for the stats line, tests and benches.
struct RoomsStats {
  std::uint64_t sessions = 0, rooms = 0;
  std::uint64_t messagesIn = 0, messagesOut = 0;
  std::uint64_t malformed = 0, rateLimited = 0, refused = 0;
  std::uint64_t connectRequestsDropped = 0;  // over the per-address allowance, before a slot was taken
  std::uint64_t abandonedHandshakes = 0;     // the oldest unfinished ones, given up to keep slots free
  std::uint64_t authAccepted = 0, authRefused = 0;
  std::uint64_t redirects = 0, restampedRpcs = 0;
  std::uint64_t hooksSent = 0, hooksFailed = 0, hooksDropped = 0;
  // Datagrams sent after a pass's messages for one peer became one, and the system calls.
  std::uint64_t datagramsOut = 0, sendCalls = 0;
  double loopCpuSeconds = 0;  // CPU time of the service's thread
};

class RoomsServer {
 public:
  explicit RoomsServer(RoomsConfig config);
  ~RoomsServer();

  // Opens the port and checks the settings (the cluster's list must name this instance).
  bool Start(std::string* error);
  int port() const;
  // The TCP port of WebSocket clients; 0 when none.
  int webSocketPort() const;
  // Replaces the instances, this instance's entry and the instances' WebSocket addresses (tests
  // that learn their ports at Start); call before Run.
  bool SetCluster(std::vector<std::string> instances, std::string self, std::string* error,
                  std::vector<std::string> webSocketInstances = {});
  // Serves until Stop, then closes every connection with "server shutting down" and gives
  // pending hooks a few seconds.
  void Run();
  // Safe from any thread.
  void Stop();

  RoomsStats stats() const;
  // The service's clock in seconds: the Unix time at start plus a monotonic clock since, so it
  // never steps back and instances agree as closely as their system clocks do.
  double ServerTime() const;

 private:
  struct Session;
  // A message sent to a seated member, kept a while in case its link drops before it arrives.
  struct Logged {
    std::int64_t ms = 0;
    std::uint32_t index = 0;  // its place among the data messages of the connection
    std::vector<std::uint8_t> bytes;
  };
  // What a member whose link dropped keeps until it resumes or its grace ends.
  struct HeldSeat {
    std::string token, roomKey, user, nickname, gameVersion;
    rooms::Properties properties;
    std::int32_t actor = 0;
    std::int64_t deadlineMs = 0;
    std::uint32_t received = 0;   // data messages had from the lost connection
    std::uint32_t nextIndex = 0;  // the place of the next message kept for it
    std::deque<Logged> log;
  };
  using Clock = std::chrono::steady_clock;

  void Handle(net::Message& message);
  void Opened(const net::Connection& connection);
  void Closed(const net::Connection& connection, const std::string& reason);
  void Dispatch(Session& s, net::MessageReader& in);
  void OnPing(Session& s, net::MessageReader& in);
  void OnHello(Session& s, net::MessageReader& in);
  void OnAuthResults();
  void OnJoinOrCreate(Session& s, net::MessageReader& in);
  void OnSetPlayerProps(Session& s, net::MessageReader& in);
  void OnSetRoomProps(Session& s, net::MessageReader& in);
  void OnSetNickname(Session& s, net::MessageReader& in);
  void OnSetMaster(Session& s, net::MessageReader& in);
  void OnInstantiate(Session& s, net::MessageReader& in);
  void OnRpc(Session& s, net::MessageReader& in);
  using RoomMap = std::unordered_map<std::string, std::unique_ptr<Room>>;
  void LeaveRoom(Session& s, bool tellSelf);
  // The session's matchmaker pass to `room`; nothing when it holds no valid one.
  std::optional<servers::PairingPass> PairingPassOf(const Session& s, const std::string& room) const;
  void VacateSeat(const std::string& roomKey, std::int32_t actor);
  // Seats held for members whose link dropped, and their return.
  bool HoldsSeat(const Session& s, const std::string& reason) const;
  void HoldSeat(Session& s);
  void OnResume(Session& s, net::MessageReader& in);
  void IssueSeatToken(Session& s);
  void ExpireHeldSeats(std::int64_t now);
  void KeepSent(std::deque<Logged>& log, std::uint32_t index, std::int64_t now);
  // Whether the room's snapshot with `s` in it can be sent (out_ is overwritten).
  bool SnapshotFits(const Room& room, const Session& s);
  RoomMap::iterator EraseRoom(RoomMap::iterator it);
  void Forward(const Room& room, const Member& setter, const char* event, const rooms::Properties& change,
               std::int32_t target);
  void Timers();
  // The stats line, when it says something new (always: in any case).
  void LogStats(bool always);
  std::string StatsText() const;

  bool Allow(Session& s);
  void Malformed(Session& s, const char* what);
  void Refuse(Session& s, std::uint8_t op, const std::string& reason);
  void SendTo(Session& s);
  void Broadcast(Room& room, std::int32_t except = 0);
  std::int64_t NowMs() const;

  RoomsConfig config_;
  std::unique_ptr<net::Server> net_;
  std::unique_ptr<ConsistentHash> cluster_;
  int selfIndex_ = 0;
  std::unique_ptr<AuthRelay> auth_;
  std::unique_ptr<HookSender> hooks_;
  std::unordered_map<std::uint64_t, std::unique_ptr<Session>> sessions_;
  RoomMap rooms_;
  std::unordered_map<std::string, int> roomsMadeBy_;  // standing rooms by the user who made them
  // A held seat stands in a Member's `session` under an id of its own (high bit set), so what
  // the room broadcasts meanwhile is kept for it; seat tokens name a live session or a held seat.
  std::unordered_map<std::uint64_t, HeldSeat> held_;
  std::unordered_map<std::string, std::uint64_t> seats_;
  std::uint64_t nextHeldId_ = std::uint64_t{1} << 63;
  net::MessageWriter out_;
  Clock::time_point start_ = Clock::now();
  double startUnixSeconds_ = 0;
  std::atomic<bool> stop_{false};
  std::int64_t nextTimersMs_ = 0, nextStatsMs_ = 0;
  std::string lastStats_;  // the last stats line written, or the idle one at start

  // Written by the loop only; read by stats() from any thread.
  struct Counters {
    std::atomic<std::uint64_t> sessions{0}, rooms{0}, in{0}, out{0}, malformed{0}, rateLimited{0}, refused{0};
    std::atomic<std::uint64_t> redirects{0}, restamped{0};
    std::atomic<double> cpu{0};
  };
  Counters counters_;
};

}  // namespace rooms_server
