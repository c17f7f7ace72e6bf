/*
 * Keeps database answers by token hash and turns away any that a forgetting may have made stale. A
 * caller takes Ticket, reads the database, then hands ticket and answer to Keep, which looks
 * through the numbered history that ForgetLocked writes. One mutex guards the version, the history
 * and both maps, so a forgetting cannot come between the check and the insertion after it.
 */
#include "servers/gameserver/PlayerCache.h"

namespace gameserver {

PlayerCache::PlayerCache(std::size_t capacity) : capacity_(capacity) {}

std::uint64_t PlayerCache::Ticket() const {
  std::lock_guard lock(mutex_);
  return version_;
}

std::optional<PlayerCache::Entry> PlayerCache::Find(const std::string& tokenHash, std::int64_t dailyPeriod) const {
  std::lock_guard lock(mutex_);
  auto it = byToken_.find(tokenHash);
  if (it == byToken_.end() || it->second.dailyPeriod != dailyPeriod) return std::nullopt;
  return it->second.entry;
}

// The caller holds mutex_. With ticket 10 and version 12, the keys at versions 11 and 12 are
// compared; version 10 itself happened before the read.
bool PlayerCache::ForgottenSince(std::uint64_t ticket, std::int64_t key) const {
  // Versions older than the history cannot be checked: count them as concerning everyone.
  if (version_ - ticket >= kHistory) return true;
  for (std::uint64_t v = ticket + 1; v <= version_; ++v) {
    const std::int64_t k = history_[v % kHistory];
    if (k == key || k == kEveryone) return true;
  }
  return false;
}

void PlayerCache::Keep(std::uint64_t ticket, const std::string& tokenHash, std::int64_t dailyPeriod,
                       const Entry& entry) {
  std::lock_guard lock(mutex_);
  const std::int64_t key = entry.first.key;
  if (!keeping_ || ForgottenSince(ticket, key)) return;
  if (byToken_.size() >= capacity_) {
    byToken_.clear();
    tokenOf_.clear();
  }
  // A player has one valid token; an entry under an older one goes.
  if (auto old = tokenOf_.find(key); old != tokenOf_.end() && old->second != tokenHash) byToken_.erase(old->second);
  byToken_[tokenHash] = {dailyPeriod, entry};
  tokenOf_[key] = tokenHash;
}

void PlayerCache::ForgetLocked(std::int64_t key) {
  ++version_;
  history_[version_ % kHistory] = key;
  if (key == kEveryone) {
    byToken_.clear();
    tokenOf_.clear();
    return;
  }
  if (auto it = tokenOf_.find(key); it != tokenOf_.end()) {
    byToken_.erase(it->second);
    tokenOf_.erase(it);
  }
}

void PlayerCache::Forget(std::int64_t key) {
  std::lock_guard lock(mutex_);
  ForgetLocked(key);
}

void PlayerCache::ForgetAll() {
  std::lock_guard lock(mutex_);
  ForgetLocked(kEveryone);
}

void PlayerCache::SetKeeping(bool keeping) {
  std::lock_guard lock(mutex_);
  keeping_ = keeping;
  // Raising the version here also turns away answers whose ticket was taken before the switch.
  ForgetLocked(kEveryone);
}

}  // namespace gameserver
