#pragma once
// How the console answers: every page and redirect with headers that keep it out of caches and
// frames and let it load only its own style sheet and script.
#include <httplib.h>

#include <string>

namespace gameserver::console_answers {

inline void Headers(httplib::Response& res) {
  res.set_header("Cache-Control", "no-store");
  res.set_header("X-Frame-Options", "DENY");
  res.set_header("X-Content-Type-Options", "nosniff");
  res.set_header("Referrer-Policy", "no-referrer");
  res.set_header("Content-Security-Policy",
                 "default-src 'none'; style-src 'self'; script-src 'self'; img-src 'self'; form-action 'self'; "
                 "frame-ancestors 'none'; base-uri 'none'");
}

inline void SendHtml(httplib::Response& res, int status, const std::string& page) {
  Headers(res);
  res.status = status;
  res.set_content(page, "text/html; charset=utf-8");
}

inline void Redirect(httplib::Response& res, const std::string& location) {
  Headers(res);
  res.status = 303;
  res.set_header("Location", location);
}

}  // namespace gameserver::console_answers
