#include "platform/net/HeldSockets.h"

#include "platform/net/TokenBuckets.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>
#include <vector>

namespace net::detail {
namespace {

constexpr int kMaxHeldFd = 1 << 16;
constexpr std::size_t kReadBatch = 32;
constexpr std::size_t kSendBatch = 256;
constexpr std::size_t kMaxDatagram = ENET_PROTOCOL_MAXIMUM_MTU;
// Two datagrams for one peer become one only while the result fits what ENet itself would send.
constexpr std::size_t kMergedLimit = ENET_HOST_DEFAULT_MTU;

// The first 16 bits of every ENet datagram: the receiver's peer id and session, and flags that
// say whether a 16-bit send time follows and whether the rest is compressed.
constexpr std::uint16_t kSentTimeFlag = ENET_PROTOCOL_HEADER_FLAG_SENT_TIME;
constexpr std::uint16_t kCompressedFlag = ENET_PROTOCOL_HEADER_FLAG_COMPRESSED;

struct Outgoing {
  sockaddr_in to{};
  std::vector<std::uint8_t> bytes;
  bool mergeable = false;
};

// Where the last held datagram for each peer sits, forgotten all at once by a new generation.
class PeerIndex {
 public:
  static constexpr std::uint32_t kNone = ~0u;
  std::uint32_t Find(std::uint64_t key) const {
    if (slots_.empty()) return kNone;
    for (std::size_t i = Hash(key);; i = (i + 1) & (slots_.size() - 1)) {
      const Slot& s = slots_[i];
      if (s.generation != generation_) return kNone;
      if (s.key == key) return s.index;
    }
  }
  void Put(std::uint64_t key, std::uint32_t index) {
    if (2 * (used_ + 1) > slots_.size()) Grow();
    for (std::size_t i = Hash(key);; i = (i + 1) & (slots_.size() - 1)) {
      Slot& s = slots_[i];
      if (s.generation != generation_) {
        s = {key, index, generation_};
        ++used_;
        return;
      }
      if (s.key == key) {
        s.index = index;
        return;
      }
    }
  }
  void Forget() {
    used_ = 0;
    if (++generation_ == 0) {  // wrapped: old stamps could look current
      for (Slot& s : slots_) s.generation = 0;
      generation_ = 1;
    }
  }

 private:
  struct Slot {
    std::uint64_t key = 0;
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
  };
  std::size_t Hash(std::uint64_t key) const {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (slots_.size() - 1);
  }
  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : 2 * old.size(), Slot{});
    std::uint32_t was = generation_;
    generation_ = 1;
    used_ = 0;
    for (const Slot& s : old)
      if (s.generation == was) Put(s.key, s.index);
  }
  std::vector<Slot> slots_;
  std::size_t used_ = 0;
  std::uint32_t generation_ = 1;
};

struct Held {
  int fd = -1;
  // Read ahead of ENet.
  std::array<std::array<std::uint8_t, kMaxDatagram>, kReadBatch> readBuffers{};
  std::array<sockaddr_in, kReadBatch> readFrom{};
  std::array<mmsghdr, kReadBatch> readHeaders{};
  std::array<iovec, kReadBatch> readVectors{};
  unsigned readCount = 0, readNext = 0;
  // Waiting to leave.
  std::vector<Outgoing> out;
  std::size_t outCount = 0;
  PeerIndex lastFor;
  std::vector<mmsghdr> sendHeaders;
  std::vector<iovec> sendVectors;
  HeldTotals totals;
};

std::array<std::atomic<Held*>, kMaxHeldFd> registry{};

Held* Find(int fd) { return fd >= 0 && fd < kMaxHeldFd ? registry[fd].load(std::memory_order_acquire) : nullptr; }

std::uint16_t HeaderField(const std::vector<std::uint8_t>& d) {
  return static_cast<std::uint16_t>(d[0] << 8 | d[1]);
}

std::size_t HeaderBytes(std::uint16_t field) { return field & kSentTimeFlag ? 4 : 2; }

struct ConnectLimit {
  ConnectLimit(double perSecond, int burst) : buckets(perSecond / 1000.0, burst) {}
  TokenBuckets<std::uint32_t> buckets;
  std::int64_t nextPruneMs = 0;
  std::uint64_t passed = 0;
  std::atomic<std::uint64_t> dropped{0};
};

// Spoofed sources could grow the table without end: past this many, idle ones are forgotten.
constexpr std::size_t kTrackedSources = 10'000;

std::array<std::atomic<ConnectLimit*>, kMaxHeldFd> connectLimits{};

ConnectLimit* FindLimit(int fd) {
  return fd >= 0 && fd < kMaxHeldFd ? connectLimits[fd].load(std::memory_order_acquire) : nullptr;
}

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A connection request names no peer, and its first command opens the connection: ENet takes
// nothing else from an unknown peer, and one request a datagram.
bool IsConnectRequest(const std::uint8_t* d, std::size_t size) {
  if (size < 2) return false;
  std::uint16_t field = static_cast<std::uint16_t>(d[0] << 8 | d[1]);
  std::size_t command = HeaderBytes(field);
  return (field & ENET_PROTOCOL_MAXIMUM_PEER_ID) == ENET_PROTOCOL_MAXIMUM_PEER_ID && size > command &&
         (d[command] & ENET_PROTOCOL_COMMAND_MASK) == ENET_PROTOCOL_COMMAND_CONNECT;
}

// True when the datagram from `from` is a connection request over its address's allowance.
bool RefuseConnect(int fd, const std::uint8_t* d, std::size_t size, std::uint32_t from) {
  ConnectLimit* limit = FindLimit(fd);
  if (!limit || !IsConnectRequest(d, size)) return false;
  std::int64_t now = NowMs();
  if (limit->buckets.tracked() > kTrackedSources && now >= limit->nextPruneMs) {
    limit->buckets.Prune(now);
    limit->nextPruneMs = now + 1000;
  }
  if (limit->buckets.Allow(from, now)) {
    ++limit->passed;
    return false;
  }
  ++limit->dropped;
  return true;
}

// Puts `later`'s commands after `earlier`'s, under a header with a send time when either had
// one (the later one's: the acknowledgements it draws then measure from the actual send).
void Merge(std::vector<std::uint8_t>& earlier, const std::uint8_t* later, std::size_t laterSize) {
  std::uint16_t a = HeaderField(earlier), b = static_cast<std::uint16_t>(later[0] << 8 | later[1]);
  if (!(a & kSentTimeFlag) && (b & kSentTimeFlag)) {
    earlier.insert(earlier.begin() + 2, later + 2, later + 4);
    earlier[0] |= kSentTimeFlag >> 8;
  } else if (b & kSentTimeFlag) {
    earlier[2] = later[2];
    earlier[3] = later[3];
  }
  std::size_t skip = HeaderBytes(b);
  earlier.insert(earlier.end(), later + skip, later + laterSize);
}

std::size_t MergedSize(const std::vector<std::uint8_t>& earlier, std::uint16_t laterField, std::size_t laterSize) {
  std::uint16_t a = HeaderField(earlier);
  std::size_t header = (a | laterField) & kSentTimeFlag ? 4 : 2;
  return header + (earlier.size() - HeaderBytes(a)) + (laterSize - HeaderBytes(laterField));
}

int Hold(Held& h, const ENetAddress* address, const ENetBuffer* buffers, std::size_t count) {
  std::size_t size = 0;
  for (std::size_t i = 0; i < count; ++i) size += buffers[i].dataLength;
  if (h.out.size() == h.outCount) h.out.emplace_back();
  Outgoing& d = h.out[h.outCount];
  d.bytes.resize(size);
  std::size_t at = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (buffers[i].dataLength) std::memcpy(d.bytes.data() + at, buffers[i].data, buffers[i].dataLength);
    at += buffers[i].dataLength;
  }
  std::uint16_t field = size >= 2 ? HeaderField(d.bytes) : 0;
  // A connection request names no peer yet: requests of different peers from one socket share
  // that id, and a receiver takes one request a datagram.
  bool namesPeer = (field & ENET_PROTOCOL_MAXIMUM_PEER_ID) != ENET_PROTOCOL_MAXIMUM_PEER_ID;
  d.mergeable = namesPeer && size >= HeaderBytes(field) && !(field & kCompressedFlag) && size <= kMergedLimit;
  d.to = sockaddr_in{};
  d.to.sin_family = AF_INET;
  if (address) {
    d.to.sin_port = htons(address->port);
    d.to.sin_addr.s_addr = address->host;
  }
  if (size >= 2) {
    std::uint64_t key = static_cast<std::uint64_t>(d.to.sin_addr.s_addr) << 32 |
                        static_cast<std::uint64_t>(d.to.sin_port) << 16 | (field & ~(kSentTimeFlag | kCompressedFlag));
    // Only into the peer's latest datagram, so what ENet sent a peer leaves in its order.
    std::uint32_t last = h.lastFor.Find(key);
    if (d.mergeable && last != PeerIndex::kNone && h.out[last].mergeable &&
        MergedSize(h.out[last].bytes, field, size) <= kMergedLimit) {
      Merge(h.out[last].bytes, d.bytes.data(), size);
      ++h.totals.datagramsMerged;
      return static_cast<int>(size);
    }
    h.lastFor.Put(key, static_cast<std::uint32_t>(h.outCount));
  }
  ++h.outCount;
  return static_cast<int>(size);
}

void Release(Held& h) {
  h.lastFor.Forget();
  std::size_t sent = 0;
  while (sent < h.outCount) {
    std::size_t n = std::min(kSendBatch, h.outCount - sent);
    h.sendHeaders.resize(n);
    h.sendVectors.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      Outgoing& d = h.out[sent + i];
      h.sendVectors[i] = {d.bytes.data(), d.bytes.size()};
      h.sendHeaders[i] = mmsghdr{};
      h.sendHeaders[i].msg_hdr.msg_name = &d.to;
      h.sendHeaders[i].msg_hdr.msg_namelen = sizeof d.to;
      h.sendHeaders[i].msg_hdr.msg_iov = &h.sendVectors[i];
      h.sendHeaders[i].msg_hdr.msg_iovlen = 1;
    }
    int done = sendmmsg(h.fd, h.sendHeaders.data(), static_cast<unsigned>(n), MSG_NOSIGNAL);
    ++h.totals.sendCalls;
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      // The first of them could not leave (a full buffer, an unreachable address): ENet sends
      // a reliable command again when its acknowledgement does not come.
      ++h.totals.droppedOnSend;
      done = 1;
    } else {
      h.totals.datagramsSent += static_cast<std::uint64_t>(done);
    }
    sent += static_cast<std::size_t>(done);
  }
  h.outCount = 0;
}

// Fills `h`'s read batch from the system; false when nothing waits (or the socket failed).
bool ReadBatch(Held& h, bool* failed) {
  for (unsigned i = 0; i < kReadBatch; ++i) {
    h.readVectors[i] = {h.readBuffers[i].data(), kMaxDatagram};
    h.readHeaders[i] = mmsghdr{};
    h.readHeaders[i].msg_hdr.msg_name = &h.readFrom[i];
    h.readHeaders[i].msg_hdr.msg_namelen = sizeof(sockaddr_in);
    h.readHeaders[i].msg_hdr.msg_iov = &h.readVectors[i];
    h.readHeaders[i].msg_hdr.msg_iovlen = 1;
  }
  int n = recvmmsg(h.fd, h.readHeaders.data(), kReadBatch, MSG_DONTWAIT, nullptr);
  if (n < 0) {
    *failed = errno != EWOULDBLOCK && errno != EAGAIN && errno != EINTR;
    return false;
  }
  h.readCount = static_cast<unsigned>(n);
  h.readNext = 0;
  return n > 0;
}

int ReceiveHeld(Held& h, ENetAddress* address, ENetBuffer* buffers, std::size_t count) {
  for (;;) {
    if (h.readNext == h.readCount) {
      bool failed = false;
      if (!ReadBatch(h, &failed)) return failed ? -1 : 0;
    }
    unsigned i = h.readNext++;
    const mmsghdr& m = h.readHeaders[i];
    std::size_t length = m.msg_len, room = 0;
    for (std::size_t b = 0; b < count; ++b) room += buffers[b].dataLength;
    // Longer than any datagram ENet takes: it is not one, so it goes unread.
    if ((m.msg_hdr.msg_flags & MSG_TRUNC) || length > room) continue;
    if (RefuseConnect(h.fd, h.readBuffers[i].data(), length, h.readFrom[i].sin_addr.s_addr)) continue;
    std::size_t at = 0;
    for (std::size_t b = 0; b < count && at < length; ++b) {
      std::size_t part = std::min(length - at, buffers[b].dataLength);
      std::memcpy(buffers[b].data, h.readBuffers[i].data() + at, part);
      at += part;
    }
    if (address) {
      address->host = h.readFrom[i].sin_addr.s_addr;
      address->port = ntohs(h.readFrom[i].sin_port);
    }
    return static_cast<int>(length);
  }
}

}  // namespace

void HoldSocket(int fd) {
  if (fd < 0 || fd >= kMaxHeldFd || registry[fd].load()) return;
  auto* h = new Held;
  h->fd = fd;
  registry[fd].store(h, std::memory_order_release);
}

void LetGoOfSocket(int fd) {
  Held* h = Find(fd);
  if (!h) return;
  Release(*h);
  registry[fd].store(nullptr, std::memory_order_release);
  delete h;
}

void SendHeld(int fd) {
  if (Held* h = Find(fd); h && h->outCount) Release(*h);
}

bool HasUnread(int fd) {
  Held* h = Find(fd);
  return h && h->readNext < h->readCount;
}

HeldTotals Totals(int fd) {
  Held* h = Find(fd);
  return h ? h->totals : HeldTotals{};
}

void LimitConnectRequests(int fd, double perSecond, int burst) {
  if (fd < 0 || fd >= kMaxHeldFd || connectLimits[fd].load()) return;
  connectLimits[fd].store(new ConnectLimit(perSecond, burst), std::memory_order_release);
}

void StopLimitingConnectRequests(int fd) {
  if (ConnectLimit* limit = FindLimit(fd)) {
    connectLimits[fd].store(nullptr, std::memory_order_release);
    delete limit;
  }
}

std::uint64_t DroppedConnectRequests(int fd) {
  ConnectLimit* limit = FindLimit(fd);
  return limit ? limit->dropped.load() : 0;
}

std::uint64_t TakePassedConnectRequests(int fd) {
  ConnectLimit* limit = FindLimit(fd);
  return limit ? std::exchange(limit->passed, 0) : 0;
}

}  // namespace net::detail

// ENet's two ways to the system. Unheld sockets get what ENet's own versions do.
extern "C" int enet_socket_send(ENetSocket socket, const ENetAddress* address, const ENetBuffer* buffers,
                                std::size_t bufferCount) {
  if (net::detail::Held* h = net::detail::Find(socket)) return net::detail::Hold(*h, address, buffers, bufferCount);
  msghdr header{};
  sockaddr_in to{};
  if (address) {
    to.sin_family = AF_INET;
    to.sin_port = htons(address->port);
    to.sin_addr.s_addr = address->host;
    header.msg_name = &to;
    header.msg_namelen = sizeof to;
  }
  header.msg_iov = reinterpret_cast<iovec*>(const_cast<ENetBuffer*>(buffers));
  header.msg_iovlen = bufferCount;
  ssize_t sent = sendmsg(socket, &header, MSG_NOSIGNAL);
  if (sent == -1) return errno == EWOULDBLOCK ? 0 : -1;
  return static_cast<int>(sent);
}

extern "C" int enet_socket_receive(ENetSocket socket, ENetAddress* address, ENetBuffer* buffers,
                                   std::size_t bufferCount) {
  if (net::detail::Held* h = net::detail::Find(socket))
    return net::detail::ReceiveHeld(*h, address, buffers, bufferCount);
  msghdr header{};
  sockaddr_in from{};
  if (address) {
    header.msg_name = &from;
    header.msg_namelen = sizeof from;
  }
  header.msg_iov = reinterpret_cast<iovec*>(buffers);
  header.msg_iovlen = bufferCount;
  ssize_t length;
  do {
    header.msg_namelen = address ? sizeof from : 0;
    length = recvmsg(socket, &header, MSG_NOSIGNAL);
  } while (length > 0 && bufferCount > 0 &&
           net::detail::RefuseConnect(socket, static_cast<const std::uint8_t*>(buffers[0].data),
                                      std::min<std::size_t>(static_cast<std::size_t>(length), buffers[0].dataLength),
                                      from.sin_addr.s_addr));
  if (length == -1) return errno == EWOULDBLOCK ? 0 : -1;
  if (header.msg_flags & MSG_TRUNC) return -1;
  if (address) {
    address->host = from.sin_addr.s_addr;
    address->port = ntohs(from.sin_port);
  }
  return static_cast<int>(length);
}
