/*
 * Finds or makes the 32-byte key that seals the protected store. Resolve tries the environment
 * variable, then an existing key file, and makes a new file only when there is neither. IsMissing
 * follows the same order without making anything, so the two must stay in step: a caller that
 * already holds sealed rows asks it before Resolve.
 */
#include "platform/prefs/PrefsKey.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/prefs/PrefsFiles.h"

namespace prefs {
namespace {

// Reads errno, so call it before anything else can change that.
std::string SystemError(const std::string& what, const std::filesystem::path& path) {
  return what + " " + path.string() + ": " + std::strerror(errno);
}

// A write may take fewer bytes than asked: after 20 of 32, the loop goes on with the last 12. A
// result of 0 counts as failure, so it cannot spin.
bool WriteAll(int fd, const unsigned char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool PrefsKey::IsMissing(const std::filesystem::path& keyFile) {
  const char* setting = std::getenv(kEnvironmentVariable);
  if (setting && *setting) return false;
  struct stat info {};
  // lstat does not follow links, so a dangling link counts as present, and errors other than
  // ENOENT give false too; Resolve then reports the trouble.
  return ::lstat(keyFile.c_str(), &info) != 0 && errno == ENOENT;
}

std::optional<PrefsCipher::Key> PrefsKey::Resolve(const std::filesystem::path& keyFile,
                                                  std::string& error) {
  const char* setting = std::getenv(kEnvironmentVariable);
  if (setting && *setting) return FromHex(setting, error);
  // Only a key file that is certainly absent is made: one that cannot be looked at right now
  // (permissions, a failing disk) must not be replaced, or every protected value is lost.
  struct stat info {};
  if (::lstat(keyFile.c_str(), &info) == 0) return ReadFile(keyFile, error);
  if (errno != ENOENT) {
    error = SystemError("cannot look for the key file", keyFile);
    return std::nullopt;
  }
  return CreateFile(keyFile, error);
}

std::optional<PrefsCipher::Key> PrefsKey::FromHex(const std::string& hex, std::string& error) {
  PrefsCipher::Key key{};
  size_t length = 0;
  const char* end = nullptr;
  // Given `end`, sodium_hex2bin stops at the first character that is not a hex digit and still
  // returns 0. 62 digits followed by "zz" pass the size check but give length 31, which the later
  // checks refuse.
  if (hex.size() != 2 * key.size() ||
      sodium_hex2bin(key.data(), key.size(), hex.data(), hex.size(), nullptr, &length, &end) != 0 ||
      length != key.size() || end != hex.data() + hex.size()) {
    sodium_memzero(key.data(), key.size());
    error = std::string(kEnvironmentVariable) + " must be 64 hexadecimal digits (32 bytes)";
    return std::nullopt;
  }
  return key;
}

std::optional<PrefsCipher::Key> PrefsKey::ReadFile(const std::filesystem::path& keyFile,
                                                   std::string& error) {
  const int fd = ::open(keyFile.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = SystemError("cannot read the key file", keyFile);
    return std::nullopt;
  }
  PrefsCipher::Key key{};
  unsigned char extra = 0;
  ssize_t n = ::read(fd, key.data(), key.size());
  while (n < 0 && errno == EINTR) n = ::read(fd, key.data(), key.size());
  // The extra read must hit the end of the file, so 33 bytes are refused just as 31 are.
  const bool exact = n == static_cast<ssize_t>(key.size()) && ::read(fd, &extra, 1) == 0;
  ::close(fd);
  if (!exact) {
    sodium_memzero(key.data(), key.size());
    error = "the key file " + keyFile.string() + " is damaged (it must hold exactly 32 bytes)";
    return std::nullopt;
  }
  return key;
}

std::optional<PrefsCipher::Key> PrefsKey::CreateFile(const std::filesystem::path& keyFile,
                                                     std::string& error) {
  PrefsCipher::Key key{};
  randombytes_buf(key.data(), key.size());
  const std::filesystem::path temporary = keyFile.string() + ".tmp";
  const int fd =
      ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = SystemError("cannot create the key file", temporary);
    return std::nullopt;
  }
  // The mode given to open applies only to a file it creates, so fchmod covers a leftover one. The
  // sync comes before the rename, so the final name never stands for half-written content.
  const bool written =
      ::fchmod(fd, 0600) == 0 && WriteAll(fd, key.data(), key.size()) && ::fsync(fd) == 0;
  const int writeErrno = errno;
  ::close(fd);
  if (!written || ::rename(temporary.c_str(), keyFile.c_str()) != 0) {
    // close may have changed errno since the write failed; after a failed rename, errno is already
    // the right one.
    if (!written) errno = writeErrno;
    error = SystemError("cannot write the key file", keyFile);
    ::unlink(temporary.c_str());
    sodium_memzero(key.data(), key.size());
    return std::nullopt;
  }
  // A rename is durable only once the directory entry itself is synced.
  PrefsFiles::SyncDirectory(keyFile.parent_path());
  return key;
}

}  // namespace prefs
