/*
 * Keeps one notice alive between scenes and times its popup. The first manager to wake claims the
 * static instance; ShowAchievement then sets a closing time in game time, and Update closes the
 * popup once that time has passed.
 */
#include "game/data/AchievementManager.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace {
// The notice's tree: the parent of the manager's object, or that object when it is a root.
engine::GameObject& Tree(engine::GameObject& own) {
  engine::Transform* parent = own.transform().parent();
  return parent ? parent->gameObject() : own;
}
}  // namespace

void AchievementManager::Awake() {
  if (instance && instance.get() != this) {
    engine::Destroy(&Tree(gameObject()));
    return;
  }
  instance = this;
  engine::GameObject& tree = Tree(gameObject());
  // Marked only when the tree is itself a root; a tree that hangs under another object is left as
  // it is.
  if (!tree.transform().parent()) tree.DontDestroyOnLoad();
}

void AchievementManager::ShowAchievement(const std::string& titleString, const std::string& descriptionScript) {
  if (!popup) return;
  if (popup->title) popup->title->SetText(titleString);
  if (popup->description) popup->description->SetText(descriptionScript);
  popup->Open();
  closeTime = engine::Time::timeExact() + duration;
}

void AchievementManager::Update() {
  if (popup && popup->isOpen && closeTime < engine::Time::timeExact()) popup->Close();
}
