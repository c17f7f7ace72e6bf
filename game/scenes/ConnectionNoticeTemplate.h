#pragma once
// The connection notice as scene data: "ConnectionNotice" with its title, the message, and
// "RetryButton" and "CloseButton".
#include "game/ui/ConnectionNotice.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

// Builds the notice (hidden) under `canvas`, above what the canvas held before.
engine::Ref<ConnectionNotice> BuildConnectionNotice(engine::GameObject& canvas);
