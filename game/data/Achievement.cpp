/*
 * Marks an achievement as completed, saves that once, and shows a notice with texts looked up by
 * keys built from the category id and achievement id. CompleteHighestBelow picks the achievement a
 * value has earned and passes it to Complete.
 */
#include "game/core/Translator.h"
#include "game/data/AchievementManager.h"
#include "game/data/SaveKeys.h"
#include "game/data/SetupManager.h"
#include "platform/prefs/ProtectedPrefs.h"

namespace {

std::string ReplaceAll(std::string text, std::string_view what, const std::string& with) {
  // The search resumes after the inserted text, so a replacement containing the pattern is not
  // expanded again.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
  return text;
}

}  // namespace

void SetupManager::Achievement::Complete() {
  if (achieved) return;
  achieved = true;
  prefs::ProtectedPrefs::SetBool(savekeys::AchievementCompleted(categoryIndex, index), true);
  const AchievementCategory* cat = GetAchievementCategory(categoryIndex);
  const std::string prefix = "achievement" + (cat ? cat->id : std::string());
  const std::string title = Translator::TranslateText(prefix + id + "Title");
  // Score and soul achievements share one description with the threshold filled in.
  const std::string description =
      categoryIndex == 0 || categoryIndex == 1
          ? ReplaceAll(Translator::TranslateText(prefix + "Description"), "{0}", std::to_string(amount))
          : Translator::TranslateText(prefix + id + "Description");
  if (AchievementManager* notice = AchievementManager::instance.get()) notice->ShowAchievement(title, description);
}

void SetupManager::AchievementCategory::CompleteHighestBelow(double value) {
  // Relies on amounts rising through the list. With 100, 500 and 1000, a value of 600 completes
  // 500 and leaves 100 alone, while exactly 500 completes 100.
  for (auto it = achievements.rbegin(); it != achievements.rend(); ++it) {
    if (it->amount < value) {
      it->Complete();
      return;
    }
  }
}
