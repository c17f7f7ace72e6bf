#pragma once
// The popup in which a player chooses the name other players see on the leaderboards. Closing
// it stores the typed name (an empty one as the translated "namelessWarrior"), sends it to the
// game server at once when the player is signed in (else it goes with the next sign-in) and
// goes on to the duel: it opens `duelPopup`, or runs `onDuel` while the duel has no popup.
#include <functional>

#include "game/ui/PopUp.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

class NameSetPopup : public PopUp {
 public:
  engine::Ref<ui::Label> nameText;  // holds the typed name
  engine::Ref<ui::TextField> field;  // the entry that types into nameText; may be unset
  engine::Ref<PopUp> duelPopup;
  std::function<void()> onDuel;

  // Whether the player has never chosen a name (the duel path asks for one first).
  static bool HasDefaultName();
  // Stores `name` (or the translated "namelessWarrior" when empty) as the player's name, and
  // sends it to the game server when signed in.
  static void StoreName(const std::string& name);

  // Opens with the entry focused on the current name; Return in it closes as OK does.
  void Open() override;
  // Stores the name, closes, and opens the duel.
  void Close() override;
  // The back key cancels: closes without storing a name or going on to the duel.
  void Back() override;
};
