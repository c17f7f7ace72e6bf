/*
 * Keeps two id lists in the protected store, paid and acknowledged, and reads them afresh for each
 * lookup or change, so no copy in memory can fall behind. An id enters the paid list through
 * MarkPaid and moves to the other through MarkAcknowledged, while WasPaid looks in both.
 */
#include "game/data/RewardLedger.h"

#include <algorithm>

#include "game/data/SaveKeys.h"
#include "platform/prefs/ProtectedPrefs.h"
#include "platform/prefs/SaveBatch.h"

namespace {

using prefs::ProtectedPrefs;

// Ids never hold a comma, so a list of them is saved as one string.
std::vector<std::string> Load(const char* key) {
  std::vector<std::string> ids;
  const std::string text = ProtectedPrefs::GetString(key);
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    // Empty pieces are skipped: "a,,b" gives a and b.
    if (end > start) ids.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return ids;
}

void Save(const char* key, const std::vector<std::string>& ids) {
  std::string text;
  for (const std::string& id : ids) text += (text.empty() ? "" : ",") + id;
  if (text.empty()) ProtectedPrefs::DeleteKey(key);
  else ProtectedPrefs::SetString(key, text);
}

bool Holds(const std::vector<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

// The comma must stay out of this set: Load would split an id "a,b" in two.
bool RewardLedger::ValidId(std::string_view id) {
  if (id.empty() || id.size() > 64) return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

bool RewardLedger::WasPaid(const std::string& id) {
  return Holds(Load(savekeys::kPaidRewardIds), id) || Holds(Load(savekeys::kAcknowledgedRewardIds), id);
}

void RewardLedger::MarkPaid(const std::string& id) {
  std::vector<std::string> paid = Load(savekeys::kPaidRewardIds);
  // A repeated id keeps its first place, so the list stays oldest first.
  if (Holds(paid, id)) return;
  paid.push_back(id);
  Save(savekeys::kPaidRewardIds, paid);
}

std::vector<std::string> RewardLedger::Unacknowledged() { return Load(savekeys::kPaidRewardIds); }

void RewardLedger::MarkAcknowledged(const std::string& id) {
  std::vector<std::string> paid = Load(savekeys::kPaidRewardIds);
  std::vector<std::string> acknowledged = Load(savekeys::kAcknowledgedRewardIds);
  // A second acknowledgement finds the id gone from the paid list and stops here, so it is not
  // added twice.
  if (!Holds(paid, id)) return;
  // One batch for both lists: an id saved in neither would look unpaid to WasPaid.
  prefs::SaveBatch batch;
  paid.erase(std::remove(paid.begin(), paid.end(), id), paid.end());
  acknowledged.push_back(id);
  // With 17 ids, end minus 16 leaves just the first to erase.
  if (acknowledged.size() > kAcknowledgedKept)
    acknowledged.erase(acknowledged.begin(), acknowledged.end() - kAcknowledgedKept);
  Save(savekeys::kAcknowledgedRewardIds, acknowledged);
  Save(savekeys::kPaidRewardIds, paid);
  batch.Commit();
}
