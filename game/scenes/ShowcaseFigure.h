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

class ShowcaseFigure {
 public:
  // Over the enemies and the fight's effects.
  static constexpr int kSortingOrder = 40;

  struct Parts {
    engine::GameObject& root;
    Dresser& dresser;
  };
  // A new root object `name` whose figure stands in `frame` as `camera` sees it.
  static Parts Build(const std::string& name, engine::GameObject& frame, engine::Ref<render::Camera> camera,
                     engine::Color plateColor);
};
