#pragma once
// The matchmaking popup of the main menu ("MainMenu/MultiplayerInfoPopup"): a board with the
// search's progress and a cancel button ("CancelButton").
#include "game/modes/MultiplayerInfoPopup.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

engine::Ref<MultiplayerInfoPopup> BuildMultiplayerInfoPopup(engine::GameObject& canvas,
                                                            engine::Ref<engine::GameObject> loadingObject);
