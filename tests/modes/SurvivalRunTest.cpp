// Whole runs of the game program, headless: the bot through the tutorial, then a run to the
// player's death and the game-over popup, whose buttons lead on.
#include <gtest/gtest.h>
