#pragma once
// Driving requests to their end from a test: frames of the engine (which is where the game's
// requests move on) with a short wait for the network between them, bounded so that a broken
// case fails instead of hanging.
#include <chrono>
#include <functional>

#include "platform/engine/Engine.h"
#include "platform/web/WebRequest.h"

namespace web_test {

// Runs frames until `done` holds; false when it did not within the bound.
inline bool RunUntil(const std::function<bool()>& done, std::chrono::seconds bound = std::chrono::seconds(15)) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    web::WebRequest::Poll(2);
    engine::Engine::Step(1.f / 60);
  }
  return true;
}

// Runs frames until no request is in flight any more, then one more for the routines to finish.
inline bool Settle() {
  const bool ended = RunUntil([] { return web::WebRequest::InFlight() == 0; });
  engine::Engine::Step(1.f / 60);
  return ended;
}

}  // namespace web_test
