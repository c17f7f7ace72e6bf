#pragma once
// The reward popup as scene data: "GotRewardPopup" with its picture, amount and
// text, and "OkButton", which takes the reward and shows the next pending one.
#include "game/online/GotRewardPopup.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

// Builds the popup (hidden) under `canvas`; it becomes the popup the game data shows rewards in.
engine::Ref<GotRewardPopup> BuildRewardPopup(engine::GameObject& canvas);
