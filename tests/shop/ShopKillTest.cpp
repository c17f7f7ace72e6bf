// A purchase or a pack opening is saved whole: a child process makes it and is killed (SIGKILL)
// at its first write to the preference file, then at its second, and so on until it finishes;
// after each kill the saved state is either all from before the change or all from after it.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <numeric>

#include "../data/DataFixture.h"
#include "game/data/EconomyManager.h"
#include "game/ui/Purchase.h"
#include "platform/engine/Log.h"
#include "platform/prefs/Storage.h"

namespace {

namespace fs = std::filesystem;

// The child stops at its `stopAt`th write of any file and tells the parent, which kills it there.
int writesLeft = -1;
// The write end of the pipe to the parent. HookWrites sets it in the child, and CountWrite sends
// its one letter there.
int reportFd = -1;
sqlite3_syscall_ptr realWrite, realPwrite, realPwrite64;

// Runs ahead of every hooked write. A negative writesLeft means nothing is counted; otherwise it
// counts down and stops the process at zero. With stopAt 3 the counter goes to 2 and 1 for two
// writes that pass, and reaches 0 at the third, which is never carried out.
void CountWrite() {
  if (writesLeft < 0 || --writesLeft > 0) return;
  const char at = 'K';
  // If the report fails, the parent reads end of file instead of a letter and prints the exit
  // status.
  if (::write(reportFd, &at, 1) != 1) _exit(7);
  // pause returns after a handled signal, so it is repeated; the child must never go on to the
  // write it stopped at.
  for (;;) ::pause();
}

// Each wrapper counts first and forwards second, so a kill leaves the file without this write.
// SQLite hands system calls around as one generic function pointer, which has to be cast back to
// the true signature before the call.
ssize_t HookedWrite(int fd, const void* buf, size_t n) {
  CountWrite();
  return reinterpret_cast<ssize_t (*)(int, const void*, size_t)>(realWrite)(fd, buf, n);
}
ssize_t HookedPwrite(int fd, const void* buf, size_t n, off_t at) {
  CountWrite();
  return reinterpret_cast<ssize_t (*)(int, const void*, size_t, off_t)>(realPwrite)(fd, buf, n, at);
}
ssize_t HookedPwrite64(int fd, const void* buf, size_t n, off64_t at) {
  CountWrite();
  return reinterpret_cast<ssize_t (*)(int, const void*, size_t, off64_t)>(realPwrite64)(fd, buf, n, at);
}

// Puts the counters into the system call table of SQLite's default VFS. The table belongs to the
// whole process, so this is called only in the child, and after Restart, so that writes made while
// loading are not counted.
void HookWrites(int stopAt, int fd) {
  sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
  auto hook = [vfs](const char* name, sqlite3_syscall_ptr& real, sqlite3_syscall_ptr hooked) {
    real = vfs->xGetSystemCall(vfs, name);
    // A call this SQLite build does not have comes back null and is left unhooked.
    if (real) vfs->xSetSystemCall(vfs, name, hooked);
  };
  hook("write", realWrite, reinterpret_cast<sqlite3_syscall_ptr>(&HookedWrite));
  hook("pwrite", realPwrite, reinterpret_cast<sqlite3_syscall_ptr>(&HookedPwrite));
  hook("pwrite64", realPwrite64, reinterpret_cast<sqlite3_syscall_ptr>(&HookedPwrite64));
  writesLeft = stopAt;
  reportFd = fd;
}

// One change to test. `prepare` and `judge` run in the parent, `make` in the forked child, so
// nothing `make` leaves in memory reaches `judge`: it sees only what was saved.
struct Change {
  const char* name;
  std::function<void()> prepare;  // the state before, saved
  std::function<void()> make;     // the change, in the child
  // Of the state as saved: 0 as before, 1 as after, -1 neither (a half-saved change).
  std::function<int()> judge;
};

class ShopKillTest : public DataTest {
 protected:
  // Runs `change` in children killed at every write in turn; returns the outcomes seen.
  void KillAtEveryWrite(const Change& change) {
    SCOPED_TRACE(change.name);
    Load();
    change.prepare();
    // Closed before the files are copied and before the fork, because an open SQLite connection
    // must not be carried into a child process.
    prefs::Storage::Close();
    const fs::path save = dir / "save", pristine = dir / "pristine";
    fs::copy(save, pristine, fs::copy_options::recursive);
    int before = 0, after = 0;
    // Normally ends through the break: a change of 5 writes is killed at writes 1 to 5 and
    // finishes when stopAt is 6. The bound of 400 only keeps the loop finite.
    for (int stopAt = 1; stopAt < 400; ++stopAt) {
      // Every child starts from the same untouched copy, since the one before may have left the
      // change partly or wholly saved.
      fs::remove_all(save);
      fs::copy(pristine, save, fs::copy_options::recursive);
      int fds[2];
      ASSERT_EQ(::pipe(fds), 0);
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        ::close(fds[0]);
        Restart();
        HookWrites(stopAt, fds[1]);
        change.make();
        writesLeft = -1;
        const char done = 'D';
        // _exit skips destructors and exit handlers, so the child does not run the parent's test
        // teardown.
        _exit(::write(fds[1], &done, 1) == 1 ? 0 : 6);
      }
      ::close(fds[1]);
      // Stays 0 if the child dies without a word: read then returns 0 at end of file. That works
      // only because the parent has closed its own copy of the write end; otherwise it would wait
      // forever.
      char what = 0;
      ssize_t n;
      do n = ::read(fds[0], &what, 1);
      while (n < 0 && errno == EINTR);
      ::close(fds[0]);
      if (what == 'K') ::kill(child, SIGKILL);
      // The child is reaped before the save is opened, so it can no longer write and its file
      // locks are gone.
      int status = 0;
      ::waitpid(child, &status, 0);
      ASSERT_TRUE(what == 'K' || what == 'D') << "the child ended by itself at write " << stopAt << ", status " << status;
      // Loads the save afresh, as the next start of the game would after a crash.
      Restart();
      const int outcome = change.judge();
      EXPECT_NE(outcome, -1) << "killed at write " << stopAt << ": the saved state is half the change";
      (outcome == 1 ? after : before) += 1;
      prefs::Storage::Close();
      if (what == 'D') {
        EXPECT_EQ(outcome, 1) << "the finished change is saved";
        break;
      }
    }
    // Without this the test would also pass if no write were ever hooked: the first child would
    // finish, judge would return 1 and the loop would end with nothing killed.
    EXPECT_GT(before, 0) << "some kill came before the change was saved";
  }
};

// Price, ownership, equipping and the achievement have to move together. 4000 souls with the
// weapon still unowned, for example, matches neither state and gives -1.
TEST_F(ShopKillTest, APurchaseIsSavedWithItsPriceOrNotAtAll) {
  KillAtEveryWrite({"weapon for souls",
                    [] {
                      EconomyManager::GetInstance().souls = 5000;
                      EconomyManager::GetInstance().SaveSouls();
                    },
                    [] { Purchase::ItemWithSouls(ItemById("w1b"), 1000); },
                    [] {
                      const int souls = EconomyManager::GetInstance().souls;
                      const SetupManager::Item& w = ItemById("w1b");
                      const bool equipped = Cat(0).equippedItemId == "w1b";
                      if (souls == 5000 && w.purchaseState == 0 && !equipped && !Achieved(2, 0)) return 0;
                      if (souls == 4000 && w.purchaseState == 1 && equipped && Achieved(2, 0)) return 1;
                      return -1;
                    }});
}

// One of the 5 stones pays for level 1 to 2, so only the pairs 5 and 1 or 4 and 2 are whole; 4
// stones at level 1 would be a stone lost.
TEST_F(ShopKillTest, AnUpgradeWithStonesIsSavedWithTheStonesItUsed) {
  KillAtEveryWrite({"upgrade with stones",
                    [] {
                      ItemById("w1b").Buy();
                      SetupManager::GetPackItem(6)->Gain(5);
                    },
                    [] { Purchase::UpgradeWithStones(ItemById("w1b")); },
                    [] {
                      const int stones = SetupManager::GetPackItem(6)->amount;
                      const int level = ItemById("w1b").level;
                      if (stones == 5 && level == 1) return 0;
                      if (stones == 4 && level == 2) return 1;
                      return -1;
                    }});
}

// What the pack holds is not fixed here, so the state after is judged by the pack being gone and
// both stones and jades being above zero.
TEST_F(ShopKillTest, AnOpenedPackIsSavedWithItsContents) {
  KillAtEveryWrite({"pack opening",
                    [] { SetupManager::GetPack(1)->Gain(1); },
                    [] {
                      PackContents got;
                      Purchase::OpenPack(*SetupManager::GetPack(1), got);
                    },
                    [] {
                      // Summed over every kind, because it does not matter which stone was drawn.
                      int stones = 0;
                      for (const auto& s : SetupManager::data->packItems) stones += s.amount;
                      const int packs = SetupManager::GetPack(1)->amount;
                      const int jades = EconomyManager::GetInstance().jades;
                      if (packs == 1 && stones == 0 && jades == 0) return 0;
                      if (packs == 0 && stones > 0 && jades > 0) return 1;
                      return -1;
                    }});
}

}  // namespace
