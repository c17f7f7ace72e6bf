#pragma once
// The reward popup: the one place where leaderboard, review, duel-pack, doubled-soul and
// compensation rewards are shown and paid. SetReward pays at once; closing the popup shows the
// next pending reward, if any.
#include <string>
#include <vector>

#include "game/ui/PopUp.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

class GotRewardPopup : public PopUp {
 public:
  static inline engine::Ref<GotRewardPopup> instance;

  // Shows the reward's picture from `sprites`, drawn at the picture's own size.
  engine::Ref<ui::Image> rewardImage;
  engine::Ref<ui::Label> amountText;
  engine::Ref<ui::Label> descText;
  // The reward pictures by index (resource paths); `picture` is the index shown, -1 for none.
  std::vector<std::string> sprites;
  int picture = -1;

  // The resource of the picture shown, or nullptr when `sprites` has none at that index.
  const std::string* PictureResource() const;

  // Becomes the reward popup the game data shows rewards in.
  void Awake() override;
  void OnDestroy() override;
  // Sets the texts and picture of reward `type` and pays it. The caller opens the popup.
  void SetReward(bool isDaily, int type, int amount);
  // Closes, then shows the next pending reward.
  void Close() override;

 private:
  void SetTexts(bool isDaily, int type, int amount);
  void ShowPicture();
};
