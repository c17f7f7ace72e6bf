#pragma once
// Duel settlement from the room service's signed web hooks. The master client publishes the
// final "team1Score" and "team2Score" as room properties with forwarding; the hook then names
// the room's members with their own player properties and what each of them set, so each side's
// final score is checked against what that side's player published for itself. With a pairing
// secret the sides are the ones the matchmaker's passes ("pairing") name, and a room without
// both passes settles nothing; without one they are the players' own "isTeam1". The same two
// players rate a few duels a day; later ones settle unrated.
// A result is settled once per room: both ratings, both duel boards and the week's duel flag.
// A side's player publishing its own final score alone is kept, and SettleSilent settles a room
// from those once the settlement window has passed without the master's result (a side that
// went silent forfeits). Every refusal is logged with its reason; player property hooks are
// taken and ignored.
#include <string>
#include <string_view>

#include "servers/gameserver/Clock.h"
#include "servers/gameserver/Config.h"
#include "servers/gameserver/Store.h"

namespace gameserver {

class DuelHook {
 public:
  struct Answer {
    int status = 200;
    std::string reason;    // why it was refused or ignored
    bool settled = false;  // this hook settled the room now
  };

  // All three must outlive the hook.
  DuelHook(const Config& config, Store& store, const Clock& clock) : config_(config), store_(store), clock_(clock) {}

  // `signature` is the request's signature header.
  Answer Handle(std::string_view body, std::string_view signature) const;
  // Settles the rooms whose settlement window has passed; how many it settled.
  int SettleSilent() const;

 private:
  Answer Settle(DuelSettlement duel) const;
  const Config& config_;
  Store& store_;
  const Clock& clock_;
};

}  // namespace gameserver
