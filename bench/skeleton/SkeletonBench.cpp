// One fight frame of skeletal animation: 40 enemies and the player advancing, posing and
// computing world transforms (the logic budget), and building their draw lists.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/skeleton/AnimationState.h"
#include "platform/skeleton/Skeleton.h"

namespace {

// Throws with the loader's message when the data can't be loaded, so callers never get a null
// pointer.
std::shared_ptr<const skeleton::SkeletonData> Load(const char* name) {
  std::ifstream in(std::string(DRAVO_ASSETS_DIR) + "/Skeletons/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto data = skeleton::LoadSkeletonData(text.str(), &error);
  if (!data) throw std::runtime_error(error);
  return data;
}

struct Figure {
  std::unique_ptr<skeleton::Skeleton> skeleton;
  std::unique_ptr<skeleton::AnimationState> state;
};

// Returns the enemies followed by the player, so 40 enemies make 41 figures. The two static data
// sets are loaded on the first call and shared by later ones, while each figure owns its skeleton
// and animation state.
std::vector<Figure> Field(int enemies) {
  static auto fighter = Load("Fighter.json");
  static auto enemy = Load("Enemy.json");
  std::vector<Figure> out;
  // Paired by index with the skins below: i % 3 picks both, so plain and blinker enemies share
  // BlinkerRun.
  const char* runs[] = {"BlinkerRun", "BruteRun", "BlinkerRun"};
  const char* skins[] = {"plain", "brute", "blinker"};
  for (int i = 0; i < enemies; ++i) {
    Figure f{std::make_unique<skeleton::Skeleton>(enemy), std::make_unique<skeleton::AnimationState>(enemy)};
    f.skeleton->SetSkin(skins[i % 3]);
    f.skeleton->flipX = i % 2 == 0;
    f.state->SetAnimation(0, runs[i % 3], true);
    // Enemy 0 starts at 0 s and enemy 39 at about 0.507 s.
    f.state->Update(0.013f * static_cast<float>(i));  // out of phase, as spawned
    out.push_back(std::move(f));
  }
  Figure p{std::make_unique<skeleton::Skeleton>(fighter), std::make_unique<skeleton::AnimationState>(fighter)};
  p.skeleton->SetSkin("sword3");
  p.state->SetAnimation(0, "SwordIdle0", true);
  out.push_back(std::move(p));
  return out;
}

void BM_FightFrameLogic(benchmark::State& st) {
  auto field = Field(static_cast<int>(st.range(0)));
  for (auto _ : st) {
    for (Figure& f : field) {
      // Order matters: time advances first, Apply then poses the skeleton, and the world
      // transforms are computed from that pose.
      f.state->Update(1.0f / 60);
      f.state->Apply(*f.skeleton);
      f.skeleton->UpdateWorldTransform();
    }
    benchmark::ClobberMemory();
  }
  // The inverted rate is time per figure, in seconds: a frame of 82 µs over 41 figures reports 2
  // µs each.
  st.counters["per_skeleton_ns"] = benchmark::Counter(static_cast<double>(field.size()),
                                                      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FightFrameLogic)->Arg(40)->Unit(benchmark::kMicrosecond);

void BM_FightFrameDrawLists(benchmark::State& st) {
  auto field = Field(40);
  // Poses each figure once before timing, so the loop below measures list building alone, on an
  // unchanging pose.
  for (Figure& f : field) {
    f.state->Apply(*f.skeleton);
    f.skeleton->UpdateWorldTransform();
  }
  skeleton::DrawList list;
  for (auto _ : st) {
    size_t vertices = 0;
    for (Figure& f : field) {
      f.skeleton->BuildDrawList(list);
      vertices += list.vertices.size();
    }
    // Summing the vertex counts and handing over the total keeps the results in use, so the
    // compiler can't drop them.
    benchmark::DoNotOptimize(vertices);
  }
}
BENCHMARK(BM_FightFrameDrawLists)->Unit(benchmark::kMicrosecond);

void BM_LoadFighter(benchmark::State& st) {
  // The file is read into memory before the timed loop, which leaves disk access out of the
  // figure.
  std::ifstream in(std::string(DRAVO_ASSETS_DIR) + "/Skeletons/Fighter.json", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  for (auto _ : st) {
    std::string error;
    benchmark::DoNotOptimize(skeleton::LoadSkeletonData(s, &error));
  }
}
BENCHMARK(BM_LoadFighter)->Unit(benchmark::kMillisecond);

}  // namespace
