#pragma once
// The signature on the room service's web hooks: HMAC-SHA256 of the exact body bytes under a
// secret both servers are configured with, sent as "sha256=<64 hex digits>" in one header.
#include <string>
#include <string_view>

namespace servers {

inline constexpr const char* kHookSignatureHeader = "X-Room-Signature";

// The header value for `body`.
std::string SignHook(std::string_view secret, std::string_view body);
// True when `header` is the signature of `body` under `secret` (compared in constant time); an
// empty secret verifies nothing.
bool HookSignatureValid(std::string_view secret, std::string_view body, std::string_view header);

}  // namespace servers
