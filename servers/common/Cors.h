#pragma once
// Lets pages served from other origins (the browser build of the game) call a server: answers
// the browser's preflight for the listed origins and marks their answers readable by them.
// Requests from any other origin are served as before, without the marks, so the browser keeps
// their answers from the page. An empty list changes nothing.
#include <httplib.h>

#include <string>
#include <vector>

namespace servers {

// "http://127.0.0.1:8000,https://play.example.net" as a list; empty entries dropped.
std::vector<std::string> SplitOrigins(const std::string& text);
void AllowOrigins(httplib::Server& server, std::vector<std::string> origins);

}  // namespace servers
