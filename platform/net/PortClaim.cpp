#include "platform/net/PortClaim.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

namespace net::detail {
namespace {

std::string Describe(const sockaddr_in& address) {
  char host[INET_ADDRSTRLEN] = "?";
  inet_ntop(AF_INET, &address.sin_addr, host, sizeof host);
  return std::string(host) + ":" + std::to_string(ntohs(address.sin_port));
}

// The abstract name lives in the network namespace the UDP port lives in, and needs no file.
int HoldName(const sockaddr_in& address) {
  int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_un name{};
  name.sun_family = AF_UNIX;
  std::string text = "dravo-udp-" + Describe(address);
  std::memcpy(name.sun_path + 1, text.data(), std::min(text.size(), sizeof name.sun_path - 2));
  socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + text.size());
  if (bind(fd, reinterpret_cast<const sockaddr*>(&name), length) != 0) {
    int saved = errno;
    close(fd);
    errno = saved;
    return -1;
  }
  return fd;
}

// A socket bound without sharing conflicts with every socket already on the address, shared
// or not, and with a wildcard address holding the port.
bool AddressFree(const sockaddr_in& address) {
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool free = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  int saved = errno;
  close(fd);
  errno = saved;
  return free;
}

}  // namespace

int ClaimUdpAddress(const sockaddr_in& address, std::string* error) {
  const std::string where = "UDP " + Describe(address);
  int claim = HoldName(address);
  if (claim < 0) {
    *error = errno == EADDRINUSE ? "cannot listen on " + where + ": another server of ours listens there"
                                 : "cannot listen on " + where + ": " + std::strerror(errno);
    return -1;
  }
  if (!AddressFree(address)) {
    *error = "cannot listen on " + where + ": " + std::strerror(errno);
    close(claim);
    return -1;
  }
  return claim;
}

}  // namespace net::detail
