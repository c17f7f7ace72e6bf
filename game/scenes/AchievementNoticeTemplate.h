#pragma once
// The notice of a completed achievement: a banner at the top of the screen on its own surviving
// tree, so a notice raised just before a scene change stays up. Every screen where achievements
// can be completed builds it; a copy built while one exists removes itself.

// Where on the screen's top the notice sits, clear of the screen's counters: at the very top in
// the middle (the duel), just below the menus' top bar with its souls and jades counters, or in the
// fight between the heads-up display's counters and its pause button.
enum class NoticePlace { TopCentre, BelowMenuBar, BesideFightHud };

// Builds the notice unless one exists; either way puts it where `place` says for this screen.
void BuildAchievementNotice(NoticePlace place = NoticePlace::TopCentre);
