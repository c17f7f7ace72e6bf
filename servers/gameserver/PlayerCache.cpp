/*
 * Holds player answers by token hash under one mutex, with a numbered log of forgotten keys that
 * decides whether a late answer may still be kept. Three structures move together: byToken_ holds
 * the entries, tokenOf_ leads from a player's key to the token, and slots_ lists the tokens
 * densely for random eviction.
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

// The caller holds mutex_. With ticket 10 and version_ 12, the keys logged for versions 11 and 12
// are checked.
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
  // A player has one valid token; an entry under an older one goes.
  if (auto old = tokenOf_.find(key); old != tokenOf_.end() && old->second != tokenHash) EraseLocked(old->second);
  if (auto same = byToken_.find(tokenHash); same != byToken_.end()) {
    same->second.dailyPeriod = dailyPeriod;
    same->second.entry = entry;
    tokenOf_[key] = tokenHash;
    return;
  }
  // Also keeps the random choice below from taking a remainder by zero when slots_ is empty.
  if (capacity_ == 0) return;
  if (byToken_.size() >= capacity_) EraseLocked(*slots_[random_() % slots_.size()]);
  auto kept = byToken_.emplace(tokenHash, Kept{dailyPeriod, entry, slots_.size()}).first;
  slots_.push_back(&kept->first);
  tokenOf_[key] = tokenHash;
}

void PlayerCache::EraseLocked(std::string tokenHash) {
  auto it = byToken_.find(tokenHash);
  if (it == byToken_.end()) return;
  const std::size_t slot = it->second.slot;
  if (auto owner = tokenOf_.find(it->second.entry.first.key); owner != tokenOf_.end() && owner->second == tokenHash)
    tokenOf_.erase(owner);
  byToken_.erase(it);
  // The last slot fills the gap so slots_ stays dense: erasing slot 1 of 5 moves slot 4 to 1 and
  // updates that entry's slot.
  if (slot + 1 != slots_.size()) {
    slots_[slot] = slots_.back();
    byToken_.at(*slots_[slot]).slot = slot;
  }
  slots_.pop_back();
}

void PlayerCache::ClearLocked() {
  byToken_.clear();
  tokenOf_.clear();
  slots_.clear();
}

void PlayerCache::ForgetLocked(std::int64_t key) {
  // Counted even when the player is not cached, because a read already under way may hold the old
  // data.
  ++version_;
  history_[version_ % kHistory] = key;
  if (key == kEveryone) {
    ClearLocked();
    return;
  }
  if (auto it = tokenOf_.find(key); it != tokenOf_.end()) EraseLocked(it->second);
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
  // Raises the version too, so tickets taken before the switch can no longer keep anything.
  ForgetLocked(kEveryone);
}

}  // namespace gameserver
