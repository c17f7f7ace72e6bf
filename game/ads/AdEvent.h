#pragma once
// A process-wide event without arguments: components add a handler while enabled and remove it
// when disabled. Raising it with no handler does nothing; a handler may remove itself or add
// another while it runs (those changes apply from the next raising).
#include <functional>
#include <vector>

class AdEvent {
 public:
  using Handle = int;

  // Adds `handler`; keep the handle for Remove.
  Handle Add(std::function<void()> handler) {
    handlers_.push_back({++last_, std::move(handler)});
    return last_;
  }
  void Remove(Handle handle) { std::erase_if(handlers_, [&](const Entry& e) { return e.handle == handle; }); }
  void Raise() const {
    const auto now = handlers_;
    for (const Entry& e : now)
      if (e.run) e.run();
  }
  size_t size() const { return handlers_.size(); }

 private:
  struct Entry {
    Handle handle;
    std::function<void()> run;
  };
  std::vector<Entry> handlers_;
  Handle last_ = 0;
};
