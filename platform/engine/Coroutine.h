#pragma once
// Waiting routines as C++20 coroutines. A routine is a function returning engine::Coroutine that
// uses co_await on one of the waits below; Component::StartCoroutine runs it.
//
//   engine::Coroutine Blink() {
//     co_await engine::WaitForSeconds(0.5f);        // game time: stands still while paused
//     co_await engine::WaitForSecondsRealtime(1);   // unscaled time: runs while paused
//     co_await engine::WaitUntil([&] { return done; });
//     co_await engine::NextFrame();
//     co_await OtherRoutine();                      // runs it to its end first
//     co_await request;                             // anything with bool IsDone() const
//   }
#include <concepts>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

class Component;

struct WaitForSeconds {
  float seconds;
  explicit WaitForSeconds(float s) : seconds(s) {}
};
struct WaitForSecondsRealtime {
  float seconds;
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
};
struct WaitUntil {
  std::function<bool()> condition;
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
};
struct NextFrame {};

template <class T>
concept Pollable = requires(const T& t) {
  { t.IsDone() } -> std::convertible_to<bool>;
};

class Coroutine {
 public:
  enum class WaitKind { NextFrame, GameTime, UnscaledTime, Condition };

  struct promise_type {
    WaitKind kind = WaitKind::NextFrame;
    double until = 0;
    std::function<bool()> condition;
    Component* owner = nullptr;

    Coroutine get_return_object() { return Coroutine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    std::suspend_always await_transform(WaitForSeconds w);
    std::suspend_always await_transform(WaitForSecondsRealtime w);
    std::suspend_always await_transform(WaitUntil w);
    std::suspend_always await_transform(NextFrame);
    // Runs a nested routine on the same component; resumes when it has finished.
    auto await_transform(Coroutine&& child);
    template <Pollable T>
    auto await_transform(T& pollable);
  };
  using Handle = std::coroutine_handle<promise_type>;

  Coroutine() = default;
  explicit Coroutine(Handle h) : handle_(h) {}
  Coroutine(Coroutine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Coroutine& operator=(Coroutine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Coroutine() { Reset(); }

  // Hands the frame over to the scheduler, which destroys it when the routine ends.
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

namespace detail {
// Starts a nested routine for `owner`; returns 0 when it already ran to its end.
uint64_t StartNested(Component* owner, Coroutine child);
bool RoutineRunning(uint64_t id);
}  // namespace detail

inline auto Coroutine::promise_type::await_transform(Coroutine&& child) {
  struct Awaiter {
    promise_type& self;
    Coroutine child;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle) {
      const uint64_t id = detail::StartNested(self.owner, std::move(child));
      if (id == 0) return false;  // finished synchronously: carry on at once
      self.kind = WaitKind::Condition;
      self.condition = [id] { return !detail::RoutineRunning(id); };
      return true;
    }
    void await_resume() const noexcept {}
  };
  return Awaiter{*this, std::move(child)};
}

template <Pollable T>
auto Coroutine::promise_type::await_transform(T& pollable) {
  struct Awaiter {
    promise_type& self;
    T& target;
    bool await_ready() const { return target.IsDone(); }
    void await_suspend(Handle) {
      self.kind = WaitKind::Condition;
      self.condition = [t = &target] { return t->IsDone(); };
    }
    T& await_resume() const noexcept { return target; }
  };
  return Awaiter{*this, pollable};
}

}  // namespace engine
