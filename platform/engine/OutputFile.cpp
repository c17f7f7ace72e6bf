#include "platform/engine/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace engine {
namespace {

// Why `path` may not be written, or empty when it is a regular file or does not exist.
std::string Unwritable(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? "" : std::strerror(errno);
  if (S_ISREG(st.st_mode)) return "";
  if (S_ISLNK(st.st_mode)) return "it is a symbolic link, not a regular file";
  if (S_ISDIR(st.st_mode)) return "it is a directory";
  if (S_ISFIFO(st.st_mode)) return "it is a FIFO, not a regular file";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "it is a device, not a regular file";
  return "it is not a regular file";
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Creates a temporary file beside `path` that did not exist before (O_EXCL never follows a link
// someone left under that name). Returns its descriptor, or -1 with errno set.
int CreateBeside(const std::string& path, std::string& temp) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = path + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

bool OutputFile::Replace(const std::string& path, std::string_view bytes, std::string& error) {
  if (const std::string why = Unwritable(path); !why.empty()) {
    error = "refusing to write " + path + ": " + why;
    return false;
  }
  std::string temp;
  const int fd = CreateBeside(path, temp);
  if (fd < 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  auto fail = [&](const std::string& why) {
    ::unlink(temp.c_str());
    error = "cannot write " + path + ": " + why;
    return false;
  };
  const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  const int writeError = errno;
  if (::close(fd) != 0 || !written) return fail(std::strerror(written ? errno : writeError));
  // Looked at again just before the rename, which would replace whatever is there by then.
  if (const std::string why = Unwritable(path); !why.empty()) {
    ::unlink(temp.c_str());
    error = "refusing to write " + path + ": " + why;
    return false;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail(std::strerror(errno));
  return true;
}

}  // namespace engine
