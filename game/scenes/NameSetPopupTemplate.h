#pragma once
// The name popup as scene data: "NameSetPopup" with its title, the text field the name is typed
// into (with a hint while it is empty) and "OkButton", which stores the name and goes on to the
// duel.
#include <functional>

#include "game/online/NameSetPopup.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

// Builds the popup (hidden) under `canvas`; `onDuel` is the duel it leads to.
engine::Ref<NameSetPopup> BuildNameSetPopup(engine::GameObject& canvas, std::function<void()> onDuel);
