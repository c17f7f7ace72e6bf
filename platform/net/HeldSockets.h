#pragma once
// Internal to platform/net: the system calls under ENet for the sockets of a pumped peer.
//
// ENet reaches the system through two functions, one to send a datagram and one to receive
// one; HeldSockets.cpp supplies both for the process, so ENet's calls land there. Sockets nobody
// holds behave as ENet's own would. A held socket is read in batches, and what ENet sends on it
// waits until SendHeld: its owner handles what a pass brought, answers, and sends it all in one
// system call, and the datagrams the pass made for one peer (the acknowledgement of what it
// sent, then the answer) travel as one. A held socket's host must use neither a checksum nor a
// compressor, as a merged datagram's would no longer match.
//
// Every call for one socket comes from one thread at a time (the peer's mutex guards it).
#include <cstdint>

namespace net::detail {

struct HeldTotals {
  std::uint64_t datagramsSent = 0;    // what left the socket
  std::uint64_t datagramsMerged = 0;  // ENet datagrams that rode in another one to the same peer
  std::uint64_t sendCalls = 0;        // system calls that sent them
  std::uint64_t droppedOnSend = 0;    // lost to a full socket buffer (ENet resends what is reliable)
};

void HoldSocket(int fd);
// Sends what waits and lets the socket go, before it closes.
void LetGoOfSocket(int fd);
// Sends what waits.
void SendHeld(int fd);
// True when datagrams read from the system still wait for ENet: the socket can look empty
// while they do.
bool HasUnread(int fd);
HeldTotals Totals(int fd);

// A server's socket, held or not: requests to open a connection, which ENet would give a peer
// slot until its handshake completes or times out, pass per source address at most `burst` at
// once and `perSecond` after; the rest are dropped before ENet sees them, and counted.
void LimitConnectRequests(int fd, double perSecond, int burst);
void StopLimitingConnectRequests(int fd);
std::uint64_t DroppedConnectRequests(int fd);
// The requests let through since the last call.
std::uint64_t TakePassedConnectRequests(int fd);

}  // namespace net::detail
