#pragma once
// The claim of one process on a data directory: an advisory lock on a file beside the
// preference file, held from Open to Close. The stores serve reads from memory, so a second
// process writing the same file would silently put back values the first had changed (a souls
// balance from before a purchase); it is refused instead. The lock goes with the process, also
// when it is killed. Internal to the stores.
#include <filesystem>
#include <string>

namespace prefs {

class PrefsLock {
 public:
  PrefsLock() = default;
  PrefsLock(const PrefsLock&) = delete;
  PrefsLock& operator=(const PrefsLock&) = delete;
  ~PrefsLock() { Release(); }

  // Takes the lock on `file` (created if needed) without waiting. Empty on success, else the
  // reason. Pair with Release.
  std::string Acquire(const std::filesystem::path& file);
  void Release();
  // The last Acquire failed because another process holds the lock.
  bool heldElsewhere() const { return heldElsewhere_; }

 private:
  int fd_ = -1;
  bool heldElsewhere_ = false;
};

}  // namespace prefs
