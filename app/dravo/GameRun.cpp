/*
 * Brings a game up before its first frame and takes it down after its last. StartRun sets the
 * screen size and the language before booting, then loads the scene; after a nonzero result the
 * caller must return without going on to FinishRun. FinishRun keeps a fixed order: picture,
 * pending requests, quit notice, dump, teardown. The dump is therefore taken after the components
 * have heard of the quit but before Reset destroys them.
 */
#include "app/dravo/GameRun.h"

#include <chrono>
#include <iostream>

#include "game/scenes/GameDump.h"
#include "game/scenes/Scenes.h"
#include "platform/backend/sdl/DeviceLocale.h"
#include "platform/backend/sdl/Screenshot.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/OutputFile.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/json/Document.h"
#include "platform/web/WebRequest.h"

namespace {

// How long a quitting game waits for requests still on their way to the game server.
constexpr std::chrono::milliseconds kQuitGrace{2000};

json::Value BaseDump() {
  json::Value d = json::Value::MakeObject();
  d.Set("frame", engine::Time::frameCount());
  d.Set("time", static_cast<double>(engine::Time::time()));
  d.Set("unscaledTime", static_cast<double>(engine::Time::unscaledTime()));
  d.Set("timeScale", static_cast<double>(engine::Time::timeScale()));
  d.Set("scene", engine::SceneManager::GetActiveScene().buildIndex);
  return d;
}

json::Value LogDump() {
  json::Value log = json::Value::MakeArray();
  for (const auto& line : engine::Debug::Lines()) {
    json::Value entry = json::Value::MakeObject();
    entry.Set("level", engine::Debug::LevelName(line.level));
    entry.Set("message", line.text);
    log.Push(std::move(entry));
  }
  return log;
}

bool WriteDump(const std::string& path, const std::function<void(json::Value&)>& addToDump) {
  json::Value dump = BaseDump();
  GameDump::Write(dump);
  // An empty function is skipped, since calling an empty std::function throws.
  if (addToDump) addToDump(dump);
  // The log goes in last, so it also holds lines logged while the steps above were filling the
  // dump.
  dump.Set("log", LogDump());
  std::string error;
  if (engine::OutputFile::Replace(path, json::Write(dump, json::Style::Pretty) + "\n", error)) return true;
  std::cerr << "dravo: the dump: " << error << "\n";
  return false;
}

bool WriteScreenshot(const std::string& path) {
  std::string error;
  if (backend::sdl::Screenshot::Write(path, engine::Screen::width(), engine::Screen::height(), error)) return true;
  std::cerr << "dravo: the screenshot: " << error << "\n";
  return false;
}

}  // namespace

int StartRun(const Options& o, int scene) {
  engine::Screen::SetSize(o.width, o.height);
  engine::Application::SetSystemLanguage(
      o.language.empty() ? engine::Application::LanguageFromLocale(backend::sdl::DeviceLocale()) : o.language);
  // The seed travels as an optional, so --seed 0 is a real seed and differs from giving none.
  if (!Scenes::Boot(o.dataDir, o.seeded ? std::optional<uint64_t>(o.seed) : std::nullopt)) return 1;
  // A mode not named here, "again" included, ends up as Again; ParseOptions has already refused
  // unknown words.
  if (o.bot) Scenes::AddBot(o.botMenus == "menu" ? MenuBot::Route::Menu
                            : o.botMenus == "alternate" ? MenuBot::Route::Alternate
                            : o.botMenus == "none"      ? MenuBot::Route::None
                            : o.botMenus == "duel"      ? MenuBot::Route::Duel
                                                        : MenuBot::Route::Again);
  engine::SceneManager::LoadSceneNow(scene);
  // Whether the load worked is read from the active scene's index. The game is already booted by
  // now, so it is closed here, because the caller will not reach FinishRun.
  if (engine::SceneManager::GetActiveScene().buildIndex != scene) {
    std::cerr << "dravo: there is no scene " << scene << "\n";
    engine::Engine::Reset();
    Scenes::Shutdown();
    return 2;
  }
  return 0;
}

int FinishRun(const Options& o, const std::function<void(json::Value&)>& addToDump) {
  // The picture shows the last frame as it was drawn, before quitting changes anything.
  const bool shot = o.screenshot.empty() || WriteScreenshot(o.screenshot);
  web::WebRequest::FinishInFlight(kQuitGrace);
  engine::Engine::NotifyQuit();
  // Each file has its own result, so a failed screenshot does not keep the dump from being
  // written. A file that was not asked for counts as written.
  const bool dumped = o.dump.empty() || WriteDump(o.dump, addToDump);
  engine::Engine::Reset();  // every OnDestroy runs while the stores are still open
  Scenes::Shutdown();
  return shot && dumped ? 0 : 1;
}
