#pragma once
// A stand-in game server on 127.0.0.1 for the client's tests: it records every request and
// answers each path with a canned reply (200 and an empty body unless told otherwise). Without
// one, POST /signin behaves as the real one does: the same device secret always gets the same
// player, with a new token each time. A reply can be held back until Release (a slow server).
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

class FakeGameServer {
 public:
  struct Request {
    std::string method;
    std::string path;
    std::multimap<std::string, std::string> params;  // decoded query or form fields
    std::string authorization;                       // the Authorization header, as sent
    std::string contentType;                         // the Content-Type header, as sent
    std::string body;                                // the body, as sent
    std::string Param(const std::string& name) const;
  };
  struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    bool held = false;  // wait for Release before answering
  };

  FakeGameServer();
  ~FakeGameServer();

  // "http://127.0.0.1:PORT".
  std::string url() const;
  void Answer(const std::string& path, Reply reply);
  // Lets every held reply go, now and from here on.
  void Release();
  std::vector<Request> Requests() const;
  std::vector<Request> RequestsTo(const std::string& path) const;
  // The token the last sign-in handed out.
  std::string LastToken() const;

  // An address where nothing listens: a port that was bound a moment ago and closed.
  static std::string ClosedUrl();

 private:
  void Handle(const std::string& method, const void* request, void* response);
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable released_;
  bool release_ = false;
  std::vector<Request> requests_;
  std::map<std::string, Reply> replies_;
  std::map<std::string, std::string> players_;  // device secret -> player id
  std::string lastToken_;
  int tokens_ = 0;
};
