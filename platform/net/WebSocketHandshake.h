#pragma once
// Internal to platform/net: the HTTP exchange that opens a WebSocket connection, both sides.
// The client names the application identifier as its subprotocol, so a connection from another
// application is turned away before it opens, as on UDP. Pure text in and out: the sockets live
// in WebSocketLink.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace net::detail::websocket {

// An opening request or answer's head (up to its blank line) may not be longer than this.
inline constexpr std::size_t kMaxHeadBytes = 8 * 1024;

// The length of the head at the start of `bytes`, its blank line included; 0 while incomplete.
std::size_t HeadLength(std::string_view bytes);

// The Sec-WebSocket-Accept value that answers a client's Sec-WebSocket-Key.
std::string AcceptKey(std::string_view clientKey);

struct UpgradeRequest {
  std::string key;
  std::string origin;  // empty when the client sent none (programs other than browsers)
  std::vector<std::string> protocols;
};

// Why an opening request is turned away: the HTTP status and a line of text for the body.
struct Refusal {
  int status = 400;
  std::string reason;
};

// Reads a client's opening request head. None, and `refusal` filled, when it is no valid
// WebSocket opening (method, version, upgrade headers, key).
std::optional<UpgradeRequest> ParseUpgradeRequest(std::string_view head, Refusal* refusal);

// True when `origin` may open connections: a request without one (no browser) always may, a
// browser's only from an origin in `allowed` (or when `allowed` holds "*").
bool OriginAllowed(std::string_view origin, const std::vector<std::string>& allowed);

// The server's answers: the switch to WebSocket with the chosen subprotocol, or a refusal whose
// body is the reason.
std::string AcceptResponse(const UpgradeRequest& request, std::string_view protocol);
std::string RefusalResponse(const Refusal& refusal);

// A client's opening request, with `key` (16 random bytes in base64) and the subprotocol.
std::string ClientRequest(std::string_view host, int port, std::string_view key, std::string_view protocol);

// What a server's answer says, once its head (and a refusal's body, up to Content-Length) is in.
struct Answer {
  bool accepted = false;
  std::string reason;  // why not, when refused or malformed
  std::size_t bodyBytes = 0;  // a refusal's body still to read after the head
};
Answer ReadAnswerHead(std::string_view head, std::string_view key, std::string_view protocol);

// Base64 of `size` bytes.
std::string Base64(const unsigned char* data, std::size_t size);

}  // namespace net::detail::websocket
