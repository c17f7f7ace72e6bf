// The peer core's queue of incoming messages and its counters, shared by every build: the network
// side pushes status changes and data, the owner reads them and gives them back for reuse.
#include "platform/net/PeerCore.h"

namespace net::detail {
namespace {

// Recycle frees a message that comes back when this many are already kept, so a burst of traffic
// does not hold its memory for good.
constexpr std::size_t kMaxPooled = 1024;

}  // namespace

// Gives the counters their public names. The WebSocket host keeps its own counts of dropped
// connects and abandoned handshakes, which AddWebSocketStatsLocked adds on top.
NetStats PeerCore::Counters::Totals() const {
  NetStats s;
  s.messagesReceived = received;
  s.messagesSent = sent;
  s.droppedMalformed = malformed;
  s.droppedOversized = oversized;
  s.droppedQueueFull = queueFull;
  s.refusedWrongApp = wrongApp;
  s.refusedFull = full;
  s.refusedOrigin = origin;
  s.connectionsOpened = opened;
  s.webSocketsOpened = webSocketsOpened;
  s.connectionsClosed = closed;
  s.abandonedHandshakes = abandoned;
  return s;
}

// Takes queueMutex_ itself, so a caller must not hold it. A pooled message still carries its
// former kind, bytes, status and reason, so both push methods set all of these again. The
// allocation for an empty pool happens outside the lock.
std::unique_ptr<Message> PeerCore::Acquire() {
  std::unique_ptr<Message> message;
  {
    std::lock_guard lock(queueMutex_);
    if (!pool_.empty()) {
      message = std::move(pool_.back());
      pool_.pop_back();
    }
  }
  if (!message) message = std::make_unique<Message>();
  return message;
}

void PeerCore::PushStatus(const std::shared_ptr<ConnectionState>& state, ConnectionStatus status,
                          const std::string& reason) {
  auto message = Acquire();
  MessageWriter body;
  body.WriteByte(static_cast<std::uint8_t>(status));
  body.WriteString(reason);
  message->kind_ = MessageKind::StatusChanged;
  message->connection_ = Connection(state);
  message->bytes_.assign(body.bytes().begin(), body.bytes().end());
  message->status_ = status;
  message->reason_ = reason;
  std::lock_guard lock(queueMutex_);
  queue_.push_back(std::move(message));
  queueReady_.notify_one();
}

bool PeerCore::PushData(const std::shared_ptr<ConnectionState>& state, const std::uint8_t* data, std::size_t size) {
  {
    std::lock_guard lock(queueMutex_);
    // Tested before a message is taken or any byte copied, so a full queue costs little. Status
    // messages neither count here nor are refused.
    if (queuedData_ >= settings_.maxQueuedMessages) return false;
  }
  auto message = Acquire();
  message->kind_ = MessageKind::Data;
  message->connection_ = Connection(state);
  message->bytes_.assign(data, data + size);
  message->status_ = ConnectionStatus::None;
  message->reason_.clear();
  std::lock_guard lock(queueMutex_);
  queue_.push_back(std::move(message));
  ++queuedData_;
  queueReady_.notify_one();
  return true;
}

std::unique_ptr<Message> PeerCore::Read() {
  std::lock_guard lock(queueMutex_);
  if (queue_.empty()) return nullptr;
  auto message = std::move(queue_.front());
  queue_.pop_front();
  // Undoes the increment in PushData. Status messages were never counted, so taking one off must
  // leave the count alone.
  if (message->kind_ == MessageKind::Data) --queuedData_;
  message->reader_.Reset(message->bytes_);
  return message;
}

void PeerCore::Recycle(std::unique_ptr<Message> message) {
  if (!message) return;
  // Replaced before pooling, so an idle message no longer refers to the connection it came from.
  message->connection_ = Connection();
  std::lock_guard lock(queueMutex_);
  if (pool_.size() < kMaxPooled) pool_.push_back(std::move(message));
}

}  // namespace net::detail
