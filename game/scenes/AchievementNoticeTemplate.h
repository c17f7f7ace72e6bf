#pragma once
// The notice of a completed achievement: a banner at the top of the screen on its own surviving
// tree, so a notice raised just before a scene change stays up. Every screen where achievements
// can be completed builds it; a copy built while one exists removes itself.
void BuildAchievementNotice();
