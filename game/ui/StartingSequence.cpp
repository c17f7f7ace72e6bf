/*
 * Go opens `main`, or does nothing while it is unset.
 */
#include "game/ui/StartingSequence.h"

void StartingSequence::Go() {
  if (main) main->Open();
}
