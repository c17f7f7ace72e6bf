#include "LoadFleet.h"

#include <chrono>
#include <unordered_map>
#include <utility>

#include "platform/net/Client.h"
#include "platform/rooms/Protocol.h"

namespace rooms_bench {

using rooms::protocol::Op;

namespace {
// Sender and receiver live in one process and read this same steady clock, so subtracting their
// times gives a true one-way latency.
double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }
}  // namespace

struct LoadFleet::Shard {
  struct Bot {
    net::Connection connection;
    std::string room;
    bool first = false, joined = false, ready = false;
    // Zero means the bot has not sent yet; otherwise the time its next message is due.
    double nextSend = 0;
    int step = 0;
  };
  std::unique_ptr<net::Client> client;
  // Must not grow once Run has started, because Run keeps pointers to the elements.
  std::vector<Bot> bots;
  std::vector<double> latencies;
};

LoadFleet::LoadFleet(int port, int rooms, int threads, double messagesPerSecond, bool spin)
    : interval_(1.0 / messagesPerSecond), spin_(spin) {
  bots_ = rooms * 2;
  for (int t = 0; t < threads; ++t) {
    auto shard = std::make_unique<Shard>();
    net::PeerSettings settings;
    settings.appIdentifier = rooms::protocol::kAppIdentifier;
    settings.ownThread = false;
    // The division rounds down and a shard may hold one room more than others, hence the two
    // spare: 1,001 rooms on 8 threads give 2002 / 8 + 2 = 252, just what the fullest shard needs
    // for its 126 rooms.
    settings.maxConnections = bots_ / threads + 2;
    settings.connectionTimeoutSeconds = 30;
    shard->client = std::make_unique<net::Client>(settings);
    shard->client->Start();
    shards_.push_back(std::move(shard));
  }
  // Both bots of a room sit in one shard, so a room's traffic never waits on another thread.
  for (int r = 0; r < rooms; ++r) {
    Shard& shard = *shards_[r % threads];
    for (int k = 0; k < 2; ++k) {
      Shard::Bot bot;
      bot.room = "load-" + std::to_string(r);
      bot.first = k == 0;
      shard.bots.push_back(std::move(bot));
    }
  }
  // Started last, when every shard has its client and all its bots.
  for (auto& shard : shards_) threads_.emplace_back([this, s = shard.get(), port] { Run(*s, port); });
}

// The threads are joined before the clients shut down, so no thread is still pumping a client as
// it closes.
LoadFleet::~LoadFleet() {
  stop_ = true;
  for (auto& t : threads_) t.join();
  for (auto& s : shards_) s->client->Shutdown("bye");
}

bool LoadFleet::WaitReady(double seconds) {
  double deadline = Now() + seconds;
  while (ready_ < bots_ && Now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return ready_ == bots_;
}

// Swaps in an empty list under the lock, so each sample is handed out once. Samples still held by
// a shard come with a later call.
std::vector<double> LoadFleet::TakeLatencies() {
  std::lock_guard lock(latencyMutex_);
  return std::exchange(latencies_, {});
}

void LoadFleet::Run(Shard& shard, int port) {
  std::unordered_map<std::uint64_t, Shard::Bot*> byConnection;
  net::MessageWriter w;
  double lastFlushOfSamples = Now(), nextConnect = 0;
  std::size_t connected = 0;
  while (!stop_) {
    // Players arrive over a few seconds, not all in one instant.
    if (connected < shard.bots.size() && Now() >= nextConnect) {
      for (int i = 0; i < 10 && connected < shard.bots.size(); ++i, ++connected) {
        Shard::Bot& bot = shard.bots[connected];
        bot.connection = shard.client->Connect("127.0.0.1", port);
        byConnection[bot.connection.id()] = &bot;
      }
      nextConnect = Now() + 0.02;
    }
    shard.client->Pump(std::chrono::milliseconds(spin_ ? 0 : 1));
    while (auto m = shard.client->ReadMessage()) {
      auto it = byConnection.find(m->connection().id());
      if (it == byConnection.end()) {
        shard.client->Recycle(std::move(m));
        continue;
      }
      Shard::Bot& bot = *it->second;
      if (m->kind() == net::MessageKind::StatusChanged) {
        if (m->status() == net::ConnectionStatus::Connected) {
          rooms::protocol::Begin(w, Op::Hello);
          rooms::protocol::Hello hello{1, "1.0", "bot" + std::to_string(m->connection().id()), "bot", "ticket"};
          rooms::protocol::Write(w, hello);
          bot.connection.Send(w, false);
        }
      } else {
        net::MessageReader& in = m->reader();
        auto op = static_cast<Op>(in.ReadByte());
        if (op == Op::Welcome) {
          rooms::protocol::Begin(w, Op::JoinOrCreate);
          rooms::protocol::Write(w, rooms::protocol::JoinRequest{bot.room, {false, 2, 0}});
          bot.connection.Send(w, false);
        } else if (op == Op::JoinedRoom) {
          bot.joined = true;
          if (bot.first) {
            rooms::protocol::Begin(w, Op::Instantiate);
            w.WriteString("DuelManager");
            rooms::protocol::Write(w, rooms::protocol::Pose{});
            bot.connection.Send(w, false);
          } else {
            rooms::protocol::RoomSnapshot snapshot;
            if (rooms::protocol::Read(in, &snapshot) && !snapshot.objects.empty() && !bot.ready) {
              bot.ready = true;
              ++ready_;
            }
          }
        } else if (op == Op::ObjectCreated && !bot.ready) {
          bot.ready = true;
          ++ready_;
        } else if (op == Op::RpcArrived) {
          rooms::protocol::RpcCall call;
          if (rooms::protocol::Read(in, &call) && !call.args.empty())
            if (const double* sentAt = std::get_if<double>(&call.args[0])) {
              shard.latencies.push_back(Now() - *sentAt);
              ++delivered_;
            }
        }
      }
      shard.client->Recycle(std::move(m));
    }
    double now = Now();
    if (sending_) {
      for (auto& bot : shard.bots) {
        if (!bot.ready || now < bot.nextSend) continue;
        // Spread the bots' phases so the load is even rather than in bursts.
        bot.nextSend = bot.nextSend == 0 ? now + interval_ * (bot.connection.id() % 97) / 97.0 : bot.nextSend + interval_;
        if (bot.step++ % 2 == 0) {
          rooms::protocol::Begin(w, Op::Rpc);
          rooms::protocol::Write(w, rooms::protocol::RpcCall{1, "NewNpcWaveInfo", 0, 0, {Now(), std::string("..B..W...")}});
        } else {
          rooms::protocol::Begin(w, Op::SetRoomProps);
          w.WriteBool(false);
          rooms::protocol::Write(w, rooms::Properties{{bot.first ? "team1Score" : "team2Score", bot.step}});
        }
        if (bot.connection.Send(w, false)) ++sent_;
      }
    }
    shard.client->Flush();
    if (now - lastFlushOfSamples > 0.1 && !shard.latencies.empty()) {
      std::lock_guard lock(latencyMutex_);
      latencies_.insert(latencies_.end(), shard.latencies.begin(), shard.latencies.end());
      shard.latencies.clear();
      lastFlushOfSamples = now;
    }
  }
}

}  // namespace rooms_bench
