// A game killed at any instant keeps every key at a value it wrote in full. A child process
// writes rounds of rising values to several keys of both stores and reports each write that
// returned; it is killed at a random moment mid-round. The parent then finds every key at its
// last reported value or, for the one write in flight, the next one, and the file sound.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/ProtectedPrefs.h"
#include "platform/prefs/Storage.h"
#include "tests/prefs/PrefsTestSupport.h"

namespace {

using prefs::PlayerPrefs;
using prefs::ProtectedPrefs;
using prefs::Storage;
using prefs_test::PrefsTest;

constexpr int kKeysPerStore = 4;
constexpr int kKeys = 2 * kKeysPerStore;

// Key k < kKeysPerStore is a plain int, the rest protected strings.
std::string KeyName(int k) {
  return (k < kKeysPerStore ? "plain" : "protected") + std::to_string(k);
}

// Long and round-dependent, so a half-written value could not pass for a whole one.
std::string RoundText(int round) {
  return "round " + std::to_string(round) + " " + std::string(50 + round % 700, 'a' + round % 26) +
         " end";
}

// Parses what RoundText wrote; -1 when the text is not one of its outputs.
int ParseRound(const std::string& text) {
  int round = -1;
  if (std::sscanf(text.c_str(), "round %d", &round) != 1 || round < 0 || RoundText(round) != text)
    return -1;
  return round;
}

int ReadRound(int k) {
  return k < kKeysPerStore ? PlayerPrefs::GetInt(KeyName(k), 0)
                           : ParseRound(ProtectedPrefs::GetString(KeyName(k), RoundText(0)));
}

struct Ack {
  int key;
  int round;
};

[[noreturn]] void RunWriter(const std::filesystem::path& dir, int ackFd) {
  engine::Debug::SetEcho(false);
  if (!Storage::Open(dir)) _exit(3);
  int round = 0;
  for (int k = 0; k < kKeys; ++k) round = std::max(round, ReadRound(k));
  for (;;) {
    ++round;
    for (int k = 0; k < kKeys; ++k) {
      const bool ok = k < kKeysPerStore ? PlayerPrefs::SetInt(KeyName(k), round)
                                        : ProtectedPrefs::SetString(KeyName(k), RoundText(round));
      if (!ok) _exit(4);
      const Ack ack{k, round};
      if (::write(ackFd, &ack, sizeof ack) != sizeof ack) _exit(5);
    }
  }
}

// Reads acks until `count` have arrived (or the pipe closes); returns false on a closed pipe.
bool ReadAcks(int fd, int count, std::vector<int>& lastRound) {
  Ack ack{};
  for (int i = 0; i < count || count < 0; ++i) {
    ssize_t n;
    do n = ::read(fd, &ack, sizeof ack);
    while (n < 0 && errno == EINTR);
    if (n != sizeof ack) return false;
    lastRound[ack.key] = ack.round;
  }
  return true;
}

TEST_F(PrefsTest, AKillAtAnyMomentLeavesEveryKeyAtAWholeRecentValue) {
  Storage::Close();
  std::mt19937 random(std::random_device{}());
  std::vector<int> lastRound(kKeys, 0);
  for (int kill = 0; kill < 6; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      RunWriter(dir_, fds[1]);
    }
    ::close(fds[1]);
    // Somewhere inside a round, after a random number of completed writes.
    const int writes = 20 + static_cast<int>(random() % 300);
    const bool running = ReadAcks(fds[0], writes, lastRound);
    if (random() % 2) ::usleep(random() % 3000);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ReadAcks(fds[0], -1, lastRound);
    ::close(fds[0]);
    ASSERT_TRUE(running) << "the writer stopped by itself, status " << status;
    ASSERT_TRUE(WIFSIGNALED(status));

    EXPECT_EQ(prefs_test::IntegrityCheck(DatabasePath()), "ok");
    Reopen();
    int ahead = 0;
    for (int k = 0; k < kKeys; ++k) {
      const int round = ReadRound(k);
      EXPECT_TRUE(round == lastRound[k] || round == lastRound[k] + 1)
          << KeyName(k) << " holds round " << round << ", last reported " << lastRound[k];
      ahead += round == lastRound[k] + 1;
      lastRound[k] = round;
    }
    EXPECT_LE(ahead, 1) << "only the write in flight may be ahead of the reports";
    EXPECT_TRUE(engine::Debug::Lines().empty());
    Storage::Close();
  }
  EXPECT_GT(*std::min_element(lastRound.begin(), lastRound.end()), 1);
}

}  // namespace
