/*
 * Writes and checks the HTTP text that opens a WebSocket, for both ends, keeping nothing between
 * calls. On the server's side HeadLength tells when a request is complete, ParseUpgradeRequest
 * turns it into fields or a refusal, and OriginAllowed judges its origin; AcceptResponse or
 * RefusalResponse then gives the text to send back. On the client's side ClientRequest carries a
 * key, and ReadAnswerHead needs that same key and protocol to check the answer. Both readers split
 * the head with SplitHead, which stores field names in lower case, so lookups must use lower case
 * too.
 */
#include "platform/net/WebSocketHandshake.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

namespace net::detail::websocket {
namespace {

// The GUID every server appends to the client's key before hashing it.
constexpr std::string_view kAcceptGuid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";

// The cast matters: std::tolower is undefined for a negative char, which bytes above 127 can be.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The result is a view into the caller's text and lives no longer than that text.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Empty items are dropped and the order is kept: "chat, ,v2" gives "chat" and "v2".
std::vector<std::string> SplitList(std::string_view text) {
  std::vector<std::string> out;
  while (!text.empty()) {
    auto comma = text.find(',');
    auto item = Trim(text.substr(0, comma));
    if (!item.empty()) out.emplace_back(item);
    if (comma == std::string_view::npos) break;
    // Steps over the comma too. After a trailing comma nothing is left and the loop ends.
    text.remove_prefix(comma + 1);
  }
  return out;
}

// Compares whole items without regard to case: "keep-alive, Upgrade" has "upgrade", while
// "upgrade-x" does not.
bool ListHas(std::string_view list, std::string_view token) {
  for (const auto& item : SplitList(list))
    if (Lower(item) == Lower(token)) return true;
  return false;
}

// The first line, and the header fields by lower-case name (repeated fields joined with ", ",
// as HTTP allows for lists). False for a line that is no field.
bool SplitHead(std::string_view head, std::string* first, std::map<std::string, std::string>* fields) {
  auto end = head.find("\r\n");
  if (end == std::string_view::npos) return false;
  *first = std::string(head.substr(0, end));
  head.remove_prefix(end + 2);
  while (!head.empty()) {
    end = head.find("\r\n");
    if (end == std::string_view::npos) return false;
    std::string_view line = head.substr(0, end);
    head.remove_prefix(end + 2);
    // The blank line ends the fields; whatever follows it is left unread.
    if (line.empty()) break;
    // The first colon splits the line, so "Host: example:80" keeps "example:80" as its value. A
    // line that starts with a colon has no name and fails the whole head.
    auto colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    std::string name = Lower(Trim(line.substr(0, colon)));
    std::string value(Trim(line.substr(colon + 1)));
    auto [it, fresh] = fields->try_emplace(name, value);
    // Joining also makes a repeated single-valued field fail its later check: two version fields
    // of 13 become "13, 13", which is not "13".
    if (!fresh) it->second += ", " + value;
  }
  return true;
}

// A missing field and an empty one look the same to the callers.
std::string Field(const std::map<std::string, std::string>& fields, const char* name) {
  auto it = fields.find(name);
  return it == fields.end() ? std::string() : it->second;
}

bool IsBase64Key(std::string_view key) {
  // 16 bytes make 24 characters, the last two of them padding.
  if (key.size() != 24 || key.substr(22) != "==") return false;
  // The 22 characters before the padding hold 6 bits each, 132 in all, enough for the 128 bits of
  // the key.
  return std::all_of(key.begin(), key.begin() + 22, [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/';
  });
}

const char* StatusText(int status) {
  switch (status) {
    case 101: return "Switching Protocols";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 426: return "Upgrade Required";
    case 429: return "Too Many Requests";
    case 503: return "Service Unavailable";
    default: return "Error";
  }
}

}  // namespace

std::size_t HeadLength(std::string_view bytes) {
  auto end = bytes.find("\r\n\r\n");
  // The 4 covers the two line ends: in "GET / HTTP/1.1\r\nHost: a\r\n\r\n" the match is at 23, so
  // the length is 27.
  return end == std::string_view::npos ? 0 : end + 4;
}

std::string Base64(const unsigned char* data, std::size_t size) {
  // Every 3 bytes, or part of them, become 4 characters, and EVP_EncodeBlock writes a terminating
  // zero after them, hence the 1. For 16 bytes that is 24 + 1; the resize below cuts the zero off
  // again.
  std::string out(4 * ((size + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(size));
  out.resize(static_cast<std::size_t>(std::max(n, 0)));
  return out;
}

// The key is hashed as the text it came in, not decoded first. SHA-1 gives 20 bytes, so the result
// has 28 characters; it is empty if the digest fails.
std::string AcceptKey(std::string_view clientKey) {
  std::string joined = std::string(clientKey) + std::string(kAcceptGuid);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(joined.data(), joined.size(), digest, &length, EVP_sha1(), nullptr) != 1) return {};
  return Base64(digest, length);
}

// The checks run in order and the first to fail decides the status and reason. Origin and
// protocols are passed on unjudged, for the caller to decide.
std::optional<UpgradeRequest> ParseUpgradeRequest(std::string_view head, Refusal* refusal) {
  auto refuse = [&](int status, const char* reason) -> std::optional<UpgradeRequest> {
    *refusal = {status, reason};
    return std::nullopt;
  };
  std::string first;
  std::map<std::string, std::string> fields;
  if (!SplitHead(head, &first, &fields)) return refuse(400, "malformed request");
  // "GET <target> HTTP/1.1": a WebSocket opens only from an HTTP/1.1 GET.
  auto space = first.find(' '), last = first.rfind(' ');
  // In "GET / HTTP/1.1" the spaces are at 3 and 5, and the version starts at 6. With a single
  // space both searches find the same one and the line is refused. The target between them is not
  // looked at.
  if (space == std::string::npos || last == space || first.substr(0, space) != "GET" ||
      first.substr(last + 1) != "HTTP/1.1")
    return refuse(400, "not a WebSocket opening request (GET ... HTTP/1.1)");
  if (Field(fields, "host").empty()) return refuse(400, "the request has no Host");
  // Both fields are lists, as a browser may send "keep-alive, Upgrade" for Connection.
  if (!ListHas(Field(fields, "upgrade"), "websocket") || !ListHas(Field(fields, "connection"), "upgrade"))
    return refuse(400, "not a WebSocket opening request (Upgrade: websocket, Connection: Upgrade)");
  // 426 makes RefusalResponse name the version that is accepted.
  if (Field(fields, "sec-websocket-version") != "13") return refuse(426, "only WebSocket version 13 is spoken here");
  UpgradeRequest request;
  request.key = Field(fields, "sec-websocket-key");
  if (!IsBase64Key(request.key)) return refuse(400, "Sec-WebSocket-Key is not 16 bytes in base64");
  request.origin = Field(fields, "origin");
  request.protocols = SplitList(Field(fields, "sec-websocket-protocol"));
  return request;
}

// With an empty list, every request that names an origin is refused.
bool OriginAllowed(std::string_view origin, const std::vector<std::string>& allowed) {
  if (origin.empty()) return true;
  // Origins compare as the browser sends them: scheme, host and port, without a trailing slash.
  const std::string wanted = Lower(origin);
  return std::any_of(allowed.begin(), allowed.end(), [&](const std::string& a) {
    std::string_view entry = a;
    if (entry.size() > 1 && entry.back() == '/') entry.remove_suffix(1);
    return entry == "*" || Lower(entry) == wanted;
  });
}

// The protocol goes into the header as it is, so it must hold no line break. The key should come
// from ParseUpgradeRequest, which has checked its form.
std::string AcceptResponse(const UpgradeRequest& request, std::string_view protocol) {
  return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
         "Sec-WebSocket-Accept: " + AcceptKey(request.key) + "\r\nSec-WebSocket-Protocol: " + std::string(protocol) +
         "\r\n\r\n";
}

std::string RefusalResponse(const Refusal& refusal) {
  std::string body = refusal.reason + "\n";
  std::string out = "HTTP/1.1 " + std::to_string(refusal.status) + " " + StatusText(refusal.status) + "\r\n";
  if (refusal.status == 426) out += "Sec-WebSocket-Version: 13\r\n";
  // The length includes the line end added to the reason: "server full" makes a body of 12 bytes.
  out += "Content-Type: text/plain; charset=utf-8\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
  return out;
}

// The caller must keep the key, since ReadAnswerHead works out the expected answer from it.
std::string ClientRequest(std::string_view host, int port, std::string_view key, std::string_view protocol) {
  return "GET / HTTP/1.1\r\nHost: " + std::string(host) + ":" + std::to_string(port) +
         "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\nSec-WebSocket-Key: " +
         std::string(key) + "\r\nSec-WebSocket-Protocol: " + std::string(protocol) + "\r\n\r\n";
}

Answer ReadAnswerHead(std::string_view head, std::string_view key, std::string_view protocol) {
  Answer answer;
  std::string first;
  std::map<std::string, std::string> fields;
  // "HTTP/1.1 " takes 9 characters and the status 3, so a line shorter than 12 has no full status
  // to cut out below.
  if (!SplitHead(head, &first, &fields) || first.rfind("HTTP/1.1 ", 0) != 0 || first.size() < 12) {
    answer.reason = "the server's answer is not HTTP";
    return answer;
  }
  const std::string status = first.substr(9, 3);
  if (status != "101") {
    // The reason is the body; without one, the status line says what it can.
    const std::string length = Field(fields, "content-length");
    // The cap limits how much text a server can make the client wait for: a length of 1000 becomes
    // 256. A missing length, or one that is no number, gives 0.
    answer.bodyBytes = std::min<std::size_t>(length.empty() ? 0 : std::strtoul(length.c_str(), nullptr, 10), 256);
    answer.reason = "refused by the server (HTTP " + status + ")";
    return answer;
  }
  // The accept value shows that the server answered this very request. The protocol is compared
  // only after it, so a wrong identifier is reported just for a server that does speak WebSocket.
  if (!ListHas(Field(fields, "upgrade"), "websocket") || Field(fields, "sec-websocket-accept") != AcceptKey(key))
    answer.reason = "the server's answer does not open a WebSocket";
  else if (Field(fields, "sec-websocket-protocol") != protocol)
    answer.reason = "wrong application identifier";
  else
    answer.accepted = true;
  return answer;
}

}  // namespace net::detail::websocket
