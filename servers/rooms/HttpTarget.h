#pragma once
// An http(s) address split the way the HTTP client takes it: "http://host:port" and "/path".
#include <string>

namespace rooms_server {

struct HttpTarget {
  std::string origin;  // scheme, host and port
  std::string path;    // starts with "/" (just "/" when the address has none)

  static HttpTarget Parse(const std::string& url) {
    auto scheme = url.find("://");
    auto slash = scheme == std::string::npos ? std::string::npos : url.find('/', scheme + 3);
    if (slash == std::string::npos) return {url, "/"};
    return {url.substr(0, slash), url.substr(slash)};
  }
};

}  // namespace rooms_server
