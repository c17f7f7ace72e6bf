#pragma once
// Player data kept in memory by one server, for the most frequent request, correct with several
// servers on one database. Every write to a player's data, on any server, announces the
// player's key in the same transaction (delivered only if it commits); each server hears the
// announcements and forgets that player. A read takes a ticket before it goes to the database
// and may keep its answer only if nothing that could concern that player was forgotten since
// the ticket, so an answer read before a write committed is never kept after hearing of the
// write. A server forgets a player at once after its own committed write, so it never answers
// older than its own writes; another server's write shows once its announcement arrives. Until
// the announcements are heard (at start, and again after the listening connection is lost),
// nothing is kept.
#include <cstdint>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "servers/gameserver/Store.h"

namespace gameserver {

class PlayerCache {
 public:
  using Entry = std::pair<Account, PlayerSnapshot>;

  // At most `capacity` players are kept; past that each new one takes the place of one chosen at
  // random. Unlike dropping the oldest or everything, that keeps most of a working set somewhat
  // larger than the capacity even when players come back in a fixed rotation.
  explicit PlayerCache(std::size_t capacity);

  // Taken before reading the database for `Keep`.
  std::uint64_t Ticket() const;
  // The kept answer for the token on the given daily period, if any.
  std::optional<Entry> Find(const std::string& tokenHash, std::int64_t dailyPeriod) const;
  // Keeps an answer read after `ticket` was taken, unless something was forgotten since that may
  // concern its player, or nothing is being kept.
  void Keep(std::uint64_t ticket, const std::string& tokenHash, std::int64_t dailyPeriod, const Entry& entry);

  void Forget(std::int64_t key);
  void ForgetAll();
  // Whether answers are kept: only while the announcements are heard. Either way all is forgotten.
  void SetKeeping(bool keeping);

 private:
  static constexpr std::int64_t kEveryone = -1;
  static constexpr std::size_t kHistory = 4096;
  struct Kept {
    std::int64_t dailyPeriod = 0;
    Entry entry;
    std::size_t slot = 0;  // its place in slots_
  };
  void ForgetLocked(std::int64_t key);
  void EraseLocked(std::string tokenHash);  // a copy: callers pass strings it erases
  void ClearLocked();
  bool ForgottenSince(std::uint64_t ticket, std::int64_t key) const;

  const std::size_t capacity_;
  mutable std::mutex mutex_;
  bool keeping_ = false;
  std::uint64_t version_ = 0;  // one more at every forgetting
  std::vector<std::int64_t> history_ = std::vector<std::int64_t>(kHistory);  // key forgotten at version v, at v % kHistory
  std::unordered_map<std::string, Kept> byToken_;
  std::unordered_map<std::int64_t, std::string> tokenOf_;
  std::vector<const std::string*> slots_;  // the keys of byToken_ (stable in its nodes), for choosing one at random
  std::minstd_rand random_;
};

}  // namespace gameserver
