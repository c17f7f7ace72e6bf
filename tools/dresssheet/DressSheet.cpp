// Draws figures dressed from equipment list strings side by side, as the game draws them (mask,
// cape, glows, trails), after some seconds of play, to a PNG: a quick look at how gear reads.
//
//   dresssheet --out sheet.png [--size 1280x720] [--seconds 1.5] [--zoom 2.5] [--flip]
//              [--anim SwordAttack0_1] EQUIPMENT...
//   dresssheet --out sheet.png --category N [--level L]
//
// Each EQUIPMENT is an equipment list string ("4;sword3;hat2;;cape5;skin1"). With --anim every
// figure plays that animation over and over with its trails on; otherwise it idles. --category
// dresses one figure in every item of category N (0 weapons, 1 hats, 2 bracelets, 3 capes, 4 skins,
// 5 victory poses, each striking its pose), in rows of at most eight (weapons a tier a row); --level sets the weapons'
// level (1, no glow, unless given).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/appearance/DressedFigure.h"
#include "platform/backend/sdl/HeadlessDrivers.h"
#include "platform/backend/sdl/Screenshot.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/render/Camera.h"

namespace {

struct Options {
  std::string out;
  int width = 1280, height = 720;
  float seconds = 1.5f, zoom = 2.5f;
  bool flip = false;
  std::string anim;
  std::vector<std::string> figures;
  int category = -1, level = 1;
  std::vector<std::string> poses;  // per figure, an animation to play instead of the idle
};

constexpr size_t kColumns = 8;

// One figure per item of the category, the item in its field of the equipment list string.
bool CategoryFigures(Options& o) {
  const SetupManager::ItemCategory* cat = SetupManager::GetCategory(o.category);
  if (o.category > SetupManager::VictoryPoses) {
    std::fprintf(stderr, "dresssheet: a figure wears categories 0 to %d only\n", SetupManager::VictoryPoses);
    return false;
  }
  if (!cat) {
    std::fprintf(stderr, "dresssheet: the configuration has no category %d\n", o.category);
    return false;
  }
  const bool isPose = o.category == SetupManager::VictoryPoses;
  for (const SetupManager::Item& item : cat->items) {
    std::string fields[6] = {std::to_string(o.level), "", "", "", "", ""};
    if (!isPose) fields[o.category + 1] = item.id;
    std::string text = fields[0];
    for (int f = 1; f < 6; ++f) text += ";" + fields[f];
    o.figures.push_back(text);
    o.poses.push_back(isPose ? item.id : std::string());
  }
  return !o.figures.empty();
}

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (a == "--out" && (v = next())) o.out = v;
    else if (a == "--size" && (v = next())) std::sscanf(v, "%dx%d", &o.width, &o.height);
    else if (a == "--seconds" && (v = next())) o.seconds = std::strtof(v, nullptr);
    else if (a == "--zoom" && (v = next())) o.zoom = std::strtof(v, nullptr);
    else if (a == "--anim" && (v = next())) o.anim = v;
    else if (a == "--category" && (v = next())) o.category = std::atoi(v);
    else if (a == "--level" && (v = next())) o.level = std::atoi(v);
    else if (a == "--flip") o.flip = true;
    else if (a.rfind("--", 0) == 0) return false;
    else o.figures.push_back(a);
  }
  return !o.out.empty() && (!o.figures.empty() || o.category >= 0) && o.width > 0 && o.height > 0 && o.zoom > 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!Parse(argc, argv, o)) {
    std::fprintf(stderr, "usage: dresssheet --out FILE.png [--size WxH] [--seconds S] [--zoom Z] [--flip] [--anim NAME] EQUIPMENT...\n"
                         "       dresssheet --out FILE.png --category N [--level L] [--size WxH] [--zoom Z]\n");
    return 2;
  }
  backend::sdl::UseHeadlessDrivers();
  const char* assets = std::getenv("DRAVO_ASSETS");
  engine::Resources::SetRoot(assets ? assets : DRAVO_ASSETS_DIR);
  const auto config = engine::Resources::LoadText("Data/Config");
  if (!config || !SetupManager::LoadConfiguration(*config)) {
    std::fprintf(stderr, "dresssheet: the configuration does not load\n");
    return 1;
  }
  if (o.category >= 0 && !CategoryFigures(o)) return 1;
  o.poses.resize(o.figures.size());
  // Weapons stand one kind a column and one tier a row, far enough apart for a polearm.
  const bool weapons = o.category == SetupManager::Weapons;
  const float spacing = weapons ? 2.2f : 1.4f, rowHeight = 2.6f;
  const size_t columns = std::min(o.figures.size(), weapons ? size_t{5} : kColumns);
  const size_t rows = (o.figures.size() + columns - 1) / columns;
  const float span = spacing * static_cast<float>(columns);
  auto& cam = engine::GameObject::Create("Camera");
  auto& camera = cam.AddComponent<render::Camera>();
  // Tall enough for a figure with a polearm; wide enough for the whole row.
  const float tall = std::max(2.4f, rowHeight * static_cast<float>(rows) / 2 + 0.2f);
  camera.orthographicSize = std::max(tall, span / 2 * static_cast<float>(o.height) / static_cast<float>(o.width)) / o.zoom * 2.5f;
  camera.backgroundColor = {0.86f, 0.84f, 0.78f, 1};
  cam.transform().SetPosition({0, 1.1f - rowHeight * static_cast<float>(rows - 1) / 2, -10});
  std::vector<Dresser*> dressers;
  for (size_t i = 0; i < o.figures.size(); ++i) {
    auto& figure = engine::GameObject::Create("Showcase" + std::to_string(i));
    const float column = static_cast<float>(i % columns), row = static_cast<float>(i / columns);
    figure.transform().SetPosition({(column + 0.5f) * spacing - span / 2, -row * rowHeight, 0});
    auto& anim = figure.AddComponent<skeleton::SkeletonAnimation>();
    if (!anim.Load("Skeletons/Fighter")) return 1;
    anim.SetFlip(o.flip);
    dressers.push_back(&DressedFigure::Build(figure, anim, true));
  }
  engine::Engine::Step(1.f / 60);  // starts every component
  for (size_t i = 0; i < dressers.size(); ++i) {
    Dresser& d = *dressers[i];
    d.DressWithJSON(o.figures[i]);
    // The weapon is the second field.
    const std::string& text = o.figures[i];
    const size_t from = text.find(';') == std::string::npos ? text.size() : text.find(';') + 1;
    const std::string weapon = text.substr(from, text.find(';', from) - from);
    if (!o.anim.empty()) {
      if (auto it = SetupManager::items.find(weapon); it != SetupManager::items.end()) d.SetUpTrails(*it->second);
      d.anim->Play(0, o.anim, true);
    }
    if (!o.poses[i].empty()) d.anim->Play(0, o.poses[i], true);
  }
  for (float t = 0; t < o.seconds; t += 1.f / 60) engine::Engine::Step(1.f / 60);
  std::string error;
  if (!backend::sdl::Screenshot::Write(o.out, o.width, o.height, error)) {
    std::fprintf(stderr, "dresssheet: %s\n", error.c_str());
    return 1;
  }
  std::printf("wrote %s (%zu figures)\n", o.out.c_str(), o.figures.size());
  engine::Engine::Reset();
  return 0;
}
