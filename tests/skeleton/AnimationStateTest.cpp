// Tracks, queueing, time scales, freezing and notifications of the animation state.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Fixture.h"
#include "platform/engine/Log.h"
#include "platform/skeleton/AnimationState.h"
#include "platform/skeleton/Skeleton.h"

using skeleton::AnimationState;
using skeleton::TrackEntry;
using skeleton_test::LoadFixture;

namespace {

// Records every notification as a short line ("start turn", "event hit 1", ...).
struct Recorder {
  std::vector<std::string> lines;
  void Attach(AnimationState& s) {
    s.onStart = [this](TrackEntry& e) { lines.push_back("start " + e.AnimationName()); };
    s.onComplete = [this](TrackEntry& e) { lines.push_back("complete " + e.AnimationName()); };
    s.onEnd = [this](TrackEntry& e) { lines.push_back("end " + e.AnimationName()); };
    s.onEvent = [this](TrackEntry&, const skeleton::Event& ev) {
      lines.push_back("event " + ev.name() + " " + std::to_string(ev.intValue));
    };
  }
  int Count(const std::string& line) const { return static_cast<int>(std::count(lines.begin(), lines.end(), line)); }
};

void Advance(AnimationState& s, float seconds, float dt) {
  const int steps = static_cast<int>(seconds / dt + 0.5f);
  for (int i = 0; i < steps; ++i) s.Update(dt);
}

TEST(AnimationState, EventsFireOnceAcrossFramesAndLoopWraps) {
  auto data = LoadFixture();
  struct Case {
    float dt;
    float seconds;
  };
  // Steps that straddle keys, land exactly on them, and leap over a whole loop at once.
  for (Case c : {Case{0.1f, 2.5f}, Case{0.25f, 2.5f}, Case{1.0f / 60, 2.5f}, Case{1.25f, 2.5f}}) {
    AnimationState s(data);
    Recorder r;
    r.Attach(s);
    s.SetAnimation(0, "turn", true);
    Advance(s, c.seconds, c.dt);
    std::vector<std::string> events;
    for (const auto& l : r.lines)
      if (l.rfind("event", 0) == 0) events.push_back(l);
    EXPECT_EQ(events, (std::vector<std::string>{"event hit 1", "event hit 7", "event hit 1", "event hit 7", "event hit 1"}))
        << "dt " << c.dt;
    EXPECT_EQ(r.Count("complete turn"), 2) << "dt " << c.dt;
  }
}

TEST(AnimationState, LoopTooShortToPlayIsAStillPoseAndFiresItsEventOnce) {
  std::string error;
  auto data = skeleton::LoadSkeletonData(R"({"bones": [{"name": "root"}], "events": [{"name": "tick"}],
      "animations": {"blip": {"bones": {"root": {"rotate": [{"time": 0}, {"time": 1e-30, "angle": 5}]}},
                              "events": [{"time": 1e-30, "name": "tick"}]}}})", &error);
  ASSERT_NE(data, nullptr) << error;
  AnimationState s(data);
  Recorder r;
  r.Attach(s);
  s.SetAnimation(0, "blip", true);
  for (int i = 0; i < 3; ++i) s.Update(1);
  EXPECT_EQ(r.Count("event tick 0"), 1);
}

TEST(AnimationState, EventAtTimeZeroFiresOnTheFirstUpdate) {
  AnimationState s(LoadFixture());
  Recorder r;
  r.Attach(s);
  s.SetAnimation(0, "short", false);
  EXPECT_EQ(r.lines, (std::vector<std::string>{"start short"}));
  s.Update(0.01f);
  s.Update(0.01f);
  EXPECT_EQ(r.Count("event hit 3"), 1);
}

TEST(AnimationState, NonLoopingEntryEndsAtItsEndTimeAndKeepsThePose) {
  auto data = LoadFixture();
  skeleton::Skeleton sk(data);
  AnimationState s(data);
  s.HoldPosesIn(&sk);
  Recorder r;
  r.Attach(s);
  s.SetAnimation(0, "short", false);
  s.Update(0.15f);
  s.Apply(sk);
  s.Update(0.1f);
  EXPECT_EQ(s.GetCurrent(0), nullptr);
  EXPECT_EQ(r.Count("complete short"), 1);
  EXPECT_EQ(r.Count("end short"), 1);
  s.Apply(sk);  // nothing on the track: the pose of its end stays, not that of the last Apply
  EXPECT_NEAR(sk.FindBone("arm")->rotation, 90 + 20, 1e-3f);

  TrackEntry* held = s.SetAnimation(0, "short", false);
  held->endTime = 2147483648.0f;
  Advance(s, 3, 0.1f);
  EXPECT_EQ(s.GetCurrent(0), held);
  EXPECT_FLOAT_EQ(held->AnimationTime(), 0.2f);
  s.Apply(sk);
  EXPECT_NEAR(sk.FindBone("arm")->rotation, 110, 1e-3f);
}

// Whoever poses later sees what each entry left behind when it went: its end, the queued moment
// it was replaced at, or the time it was cleared at, even though nobody posed in between.
TEST(AnimationState, EntriesThatLeaveHoldTheirPoseWithoutAnyoneApplying) {
  auto data = LoadFixture();
  struct Case {
    const char* what;
    void (*play)(AnimationState&);
    float side;  // rotation of the bone only "turn" keys (setup 30, ease-in to +100)
  };
  const Case cases[] = {
      {"ended",
       [](AnimationState& s) {
         s.SetAnimation(0, "turn", false);
         Advance(s, 1.5f, 0.1f);
       },
       130},
      {"replaced by the queue",
       [](AnimationState& s) {
         s.SetAnimation(0, "turn", false);
         s.AddAnimation(0, "short", true, 0.5f);  // keys only the arm
         Advance(s, 0.8f, 0.1f);
       },
       30 + 25},
      {"cleared",
       [](AnimationState& s) {
         s.SetAnimation(0, "turn", true);
         Advance(s, 1.4f, 0.1f);
         s.ClearTracks();
       },
       30 + 16},
      {"set over",
       [](AnimationState& s) {
         s.SetAnimation(0, "turn", true);
         Advance(s, 0.4f, 0.1f);
         s.SetAnimation(0, "pose", true);
       },
       30 + 16},
  };
  for (const Case& c : cases) {
    skeleton::Skeleton sk(data);
    AnimationState s(data);
    s.HoldPosesIn(&sk);
    c.play(s);
    s.Apply(sk);
    EXPECT_NEAR(sk.FindBone("side")->rotation, c.side, 1e-3f) << c.what;
  }
}

TEST(AnimationState, StartListenerCanHoldAnEntryThatStartsPastItsEnd) {
  // A queued strike that starts within a long frame, already past its length: the start
  // listener's end time must still hold it on the track.
  AnimationState s(LoadFixture());
  s.onStart = [](TrackEntry& e) { e.endTime = 2147483648.0f; };
  s.SetAnimation(0, "turn", false);
  s.AddAnimation(0, "short", false, 0.5f);
  s.Update(0.9f);  // "short" starts 0.4 s in; it lasts 0.2 s
  ASSERT_NE(s.GetCurrent(0), nullptr);
  EXPECT_EQ(s.GetCurrent(0)->AnimationName(), "short");
  EXPECT_FLOAT_EQ(s.GetCurrent(0)->AnimationTime(), 0.2f);
}

TEST(AnimationState, QueuedEntriesFollowAfterTheirDelay) {
  AnimationState s(LoadFixture());
  Recorder r;
  r.Attach(s);
  s.SetAnimation(0, "turn", false);
  TrackEntry* next = s.AddAnimation(0, "short", true, 0.3f);  // 0.3 s after turn starts
  ASSERT_NE(next, nullptr);
  s.Update(0.2f);
  EXPECT_EQ(s.GetCurrent(0)->AnimationName(), "turn");
  s.Update(0.15f);
  ASSERT_EQ(s.GetCurrent(0), next);
  EXPECT_NEAR(next->trackTime, 0.05f, 1e-5f);  // the overshoot carries over
  EXPECT_EQ(r.lines, (std::vector<std::string>{"start turn", "event hit 1", "end turn", "start short", "event hit 3"}));

  // Zero delay: after the previous entry's duration. On an empty track: after the delay.
  AnimationState q(LoadFixture());
  q.SetAnimation(0, "short", false);
  q.AddAnimation(0, "turn", true, 0);
  q.Update(0.19f);
  EXPECT_EQ(q.GetCurrent(0)->AnimationName(), "short");
  q.Update(0.02f);
  EXPECT_EQ(q.GetCurrent(0)->AnimationName(), "turn");
  TrackEntry* waiting = q.AddAnimation(1, "pose", false, 0.5f);
  q.Update(0.3f);
  EXPECT_EQ(q.GetCurrent(1), waiting);
  EXPECT_LT(waiting->trackTime, 0);

  // Zero delay behind a loop that has gone round a few times: at the end of its current round.
  q.Update(0.99f);  // "turn" (1 s) is 1.3 s in
  TrackEntry* after = q.AddAnimation(0, "short", false, 0);
  q.Update(0.6f);
  ASSERT_NE(q.GetCurrent(0), nullptr);
  EXPECT_EQ(q.GetCurrent(0)->AnimationName(), "turn");
  q.Update(0.2f);
  EXPECT_EQ(q.GetCurrent(0), after);
}

TEST(AnimationState, SetAnimationDropsTheQueueAndClearTrackKeepsThePose) {
  auto data = LoadFixture();
  skeleton::Skeleton sk(data);
  AnimationState s(data);
  Recorder r;
  r.Attach(s);
  s.SetAnimation(0, "turn", false);
  s.AddAnimation(0, "short", false, 0.1f);
  s.SetAnimation(0, "pose", true);
  s.Update(0.2f);
  EXPECT_EQ(s.GetCurrent(0)->AnimationName(), "pose");
  EXPECT_EQ(r.Count("start short"), 0);
  s.Apply(sk);
  s.ClearTracks();
  EXPECT_EQ(s.GetCurrent(0), nullptr);
  EXPECT_EQ(r.Count("end pose"), 1);
  s.Update(1);
  s.Apply(sk);
  EXPECT_NEAR(sk.FindBone("arm")->rotation, 0, 1e-4f);
}

TEST(AnimationState, TimeScalesMultiplyAndFreezeStopsTime) {
  AnimationState s(LoadFixture());
  Recorder r;
  r.Attach(s);
  TrackEntry* e = s.SetAnimation(0, "turn", true);
  e->timeScale = 2;
  s.timeScale = 0.25f;
  s.Update(0.4f);
  EXPECT_NEAR(e->trackTime, 0.2f, 1e-6f);
  s.freeze = true;
  s.Update(10);
  EXPECT_NEAR(e->trackTime, 0.2f, 1e-6f);
  EXPECT_EQ(r.Count("event hit 1"), 0);
  s.freeze = false;
  s.Update(0.2f);
  EXPECT_EQ(r.Count("event hit 1"), 1);
}

TEST(AnimationState, TracksApplyInOrderHigherWins) {
  auto data = LoadFixture();
  skeleton::Skeleton sk(data);
  AnimationState s(data);
  s.SetAnimation(0, "turn", true);
  s.SetAnimation(1, "pose", true);
  s.Update(0.5f);
  s.Apply(sk);
  EXPECT_NEAR(sk.FindBone("arm")->rotation, 0, 1e-4f);     // track 1 keys the arm
  EXPECT_NEAR(sk.FindBone("side")->rotation, 55, 1e-3f);   // only track 0 keys this bone
}

TEST(AnimationState, ListenersMayReplaceTheirOwnTrack) {
  AnimationState s(LoadFixture());
  int ends = 0;
  TrackEntry* e = s.SetAnimation(0, "turn", true);
  e->onEvent = [&](TrackEntry&, const skeleton::Event& ev) {
    if (ev.intValue == 1) s.SetAnimation(0, "pose", true);
  };
  e->onEnd = [&](TrackEntry&) { ++ends; };
  s.Update(0.3f);
  EXPECT_EQ(s.GetCurrent(0)->AnimationName(), "pose");
  EXPECT_EQ(ends, 1);
  s.Update(1);  // the replaced entry fires nothing more
  EXPECT_EQ(ends, 1);
}

TEST(AnimationState, UnknownNamesAndTracksLogAndKeepTheCurrentAnimation) {
  AnimationState s(LoadFixture());
  TrackEntry* e = s.SetAnimation(0, "turn", true);
  for (auto call : {+[](AnimationState& st) { return st.SetAnimation(0, "Missing", false); },
                    +[](AnimationState& st) { return st.AddAnimation(0, "Missing", false, 0); },
                    +[](AnimationState& st) { return st.SetAnimation(99, "turn", false); }}) {
    engine::Debug::ClearLog();
    EXPECT_EQ(call(s), nullptr);
    EXPECT_EQ(engine::Debug::Lines().size(), 1u);
    EXPECT_EQ(s.GetCurrent(0), e);
  }
  EXPECT_TRUE(engine::Debug::Contains("99"));
  engine::Debug::ClearLog();
  s.SetAnimation(0, "Missing", false);
  EXPECT_TRUE(engine::Debug::Contains("'Missing'"));
}

TEST(AnimationState, ForeignSkeletonIsNotPosed) {
  AnimationState s(LoadFixture());
  skeleton::Skeleton other(LoadFixture());  // same text, different data
  s.SetAnimation(0, "pose", true);
  engine::Debug::ClearLog();
  s.Apply(other);
  s.Apply(other);
  EXPECT_EQ(engine::Debug::Lines().size(), 1u);
  EXPECT_NEAR(other.FindBone("arm")->rotation, 90, 1e-4f);
}

}  // namespace
