#pragma once
// Internal to platform/net: one process's claim on a UDP address its shared sockets listen on.
//
// Sockets that share a port with SO_REUSEPORT let any later socket of the same user join them,
// and the system then splits the clients between the two servers. A claim refuses that: it
// holds a name of the address (an abstract local socket, which the system frees when the
// process ends, however it ends) so a second server refuses to start on it, and it checks that
// no socket of another program holds the address before the shared ones bind.
#include <netinet/in.h>

#include <string>

namespace net::detail {

// A descriptor that holds the claim until closed, or -1 with `error` when the address is
// held: by another server of ours, or by any other socket.
int ClaimUdpAddress(const sockaddr_in& address, std::string* error);

}  // namespace net::detail
