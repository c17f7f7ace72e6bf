/*
 * Takes an exclusive flock on a file without waiting and keeps its descriptor open for as long as
 * the lock is held.
 */
#include "platform/prefs/PrefsLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace prefs {

std::string PrefsLock::Acquire(const std::filesystem::path& file) {
  // flock treats a second open of the same file as a rival, so a lock still held here would block
  // its own renewal.
  Release();
  heldElsewhere_ = false;
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return "cannot open the lock file " + file.string() + ": " + std::strerror(errno);
  int rc;
  do rc = ::flock(fd, LOCK_EX | LOCK_NB);
  while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    // close may change errno, so it is saved first.
    const int why = errno;
    ::close(fd);
    heldElsewhere_ = why == EWOULDBLOCK;
    if (why == EWOULDBLOCK) return "another process is using it (it holds " + file.string() + ")";
    return "cannot lock " + file.string() + ": " + std::strerror(why);
  }
  fd_ = fd;
  return {};
}

void PrefsLock::Release() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the only descriptor drops the lock
  fd_ = -1;
}

}  // namespace prefs
