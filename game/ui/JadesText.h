#pragma once
// The rolling jades counter: the shown number eases towards the wallet's jades (from 0 each time
// its screen is shown), rolled as SoulsText rolls, grouped with "." between thousands.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Label.h"

class JadesText : public engine::Component {
 public:
  engine::Ref<ui::Label> jadeText;  // taken from the own object on start

  void Start() override;
  void Update() override;
  double shown() const { return jades; }

 private:
  double jades = 0;
};
