#pragma once
// Every engine test starts from an empty world with a rewound clock.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::Debug::ClearLog();
    engine::Debug::SetEcho(false);
  }
  void TearDown() override {
    engine::Time::SetTimeScale(1);
    engine::Engine::Reset();
  }
  static void Frames(int n, float dt = 1.f / 60) {
    for (int i = 0; i < n; ++i) engine::Engine::Step(dt);
  }
};
