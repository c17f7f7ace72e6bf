#pragma once
// The fighter's figure standing in a showcase frame of the interface (the game-over popup's and
// the leaderboards' player card): in the world behind the frame, a plate of `plateColor`
// filling the frame, a shadow, and the fighter's skeleton with everything a Dresser dresses.
// Built switched off; its screen shows it with the frame.
#include <string>

#include "game/appearance/Dresser.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/render/Camera.h"
#include "platform/skeleton/SkeletonAnimation.h"

class ShowcaseFigure {
 public:
  // Over the enemies and the fight's effects.
  static constexpr int kSortingOrder = 40;

  // How a screen stands its figure: where it sorts among the world's sprites, how high its feet
  // stand in the frame (a share of its height), and whether it casts a shadow.
  struct Look {
    int sortingOrder = kSortingOrder;
    float footing = 0.2f;
    bool shadow = true;
  };
  struct Parts {
    engine::GameObject& root;
    Dresser& dresser;
    skeleton::SkeletonAnimation& anim;
  };
  // A new root object `name` whose figure stands in `frame` as `camera` sees it.
  static Parts Build(const std::string& name, engine::GameObject& frame, engine::Ref<render::Camera> camera,
                     engine::Color plateColor, Look look);
  static Parts Build(const std::string& name, engine::GameObject& frame, engine::Ref<render::Camera> camera,
                     engine::Color plateColor) {
    return Build(name, frame, camera, plateColor, Look{});
  }
};
