// The browser has no UDP: a peer here never starts, so every duel takes the game's own
// "can't reach" path. Messages, readers and writers are the shared ones.
#include "platform/net/PeerCore.h"

#include "platform/engine/Log.h"

namespace net::detail {


PeerCore::PeerCore(PeerSettings settings, bool listens)
    : settings_(std::move(settings)), listens_(listens), appHash_(0),
      counters_(std::make_unique<Counters>()) {}

PeerCore::~PeerCore() = default;

bool PeerCore::Start(std::string* error) {
  static constexpr const char* kWhy = "duels need the desktop build for now";
  engine::Debug::LogWarning(std::string("network: ") + kWhy);
  if (error) *error = kWhy;
  return false;
}

void PeerCore::Shutdown(std::string_view) {}

Connection PeerCore::Connect(const std::string&, int) {
  auto state = std::make_shared<ConnectionState>();
  state->core = weak_from_this();
  state->status = ConnectionStatus::Disconnected;
  return Connection(std::move(state));
}

bool PeerCore::Send(ConnectionState&, const MessageWriter&, bool) { return false; }
void PeerCore::Disconnect(ConnectionState&, std::string_view) {}
std::uint32_t PeerCore::RoundTrip(ConnectionState&) { return 0; }
std::uint32_t PeerCore::Quiet(ConnectionState&) { return 0; }
std::unique_ptr<Message> PeerCore::Read() { return nullptr; }
std::unique_ptr<Message> PeerCore::Wait(std::chrono::milliseconds) { return nullptr; }
void PeerCore::Recycle(std::unique_ptr<Message>) {}
void PeerCore::Pump(std::chrono::milliseconds) {}
void PeerCore::Flush() {}
NetStats PeerCore::stats() const { return {}; }
int PeerCore::hostCount() const { return 0; }

}  // namespace net::detail
