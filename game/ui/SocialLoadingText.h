#pragma once
// "Signing in to <service>": the sign-in indicator's label, with the service's display name.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Label.h"

class SocialLoadingText : public engine::Component {
 public:
  engine::Ref<ui::Label> text;

  void Start() override;
};
