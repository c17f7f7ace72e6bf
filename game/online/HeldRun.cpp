/*
 * Keeps at most one run on disk so that it can be posted later. The file is one line of JSON
 * figures followed by the raw replay bytes. Hold replaces the kept run only with a higher score,
 * Load checks the file before returning it, and Clear removes it by score.
 */
#include "game/online/HeldRun.h"

#include <fstream>
#include <sstream>

#include "game/replay/ReplayFile.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/json/Document.h"

namespace fs = std::filesystem;

namespace {

// The figures line, the replay's length included so that a cut file reads as damaged.
std::string Header(const HeldRun::Run& run) {
  // Load takes this header with a single getline, so it must stay on one line; the first newline
  // in the file is where the replay begins.
  json::Value h = json::Value::MakeObject();
  h.Set("score", run.score);
  h.Set("multiplier", run.multiplier);
  h.Set("itemsList", run.itemsList);
  h.Set("replayBytes", static_cast<std::int64_t>(run.replay.size()));
  return json::Write(h);
}

}  // namespace

fs::path HeldRun::Path() {
  const std::string& data = engine::Application::persistentDataPath();
  return data.empty() ? fs::path() : fs::path(data) / kFileName;
}

bool HeldRun::Hold(const Run& run) {
  const fs::path path = Path();
  if (path.empty()) {
    engine::Debug::LogWarning("held run: no data directory; the run is not kept for posting later");
    return false;
  }
  if (run.replay.empty() || run.replay.size() > ReplayFile::kMaxFileBytes) {
    engine::Debug::LogWarning("held run: its replay is missing or too large; the run is not kept");
    return false;
  }
  // A tie keeps the older run: with 500 held, another 500 is refused and 501 replaces it. A
  // damaged file loads as nothing, so it does not block a new run.
  if (const std::optional<Run> held = Load(); held && held->score >= run.score) {
    engine::Debug::Log("held run: a run with a score as high is held already; this one is not kept");
    return false;
  }
  std::string error;
  if (!WriteFileAtomically(path, Header(run) + "\n" + run.replay, error)) {
    engine::Debug::LogWarning("held run: " + error + "; the run is not kept for posting later");
    return false;
  }
  engine::Debug::Log("held run: score " + std::to_string(run.score) + " is kept to be posted at the next sign-in");
  return true;
}

std::optional<HeldRun::Run> HeldRun::Load() {
  const fs::path path = Path();
  std::error_code ec;
  if (path.empty() || !fs::exists(path, ec)) return std::nullopt;
  const auto size = fs::file_size(path, ec);
  std::ifstream in(path, std::ios::binary);
  std::string line;
  // The size is checked before the replay is read into memory. The extra 64 * 1024 = 65536 bytes
  // leave room for the header line on top of the largest replay Hold accepts.
  if (ec || size > ReplayFile::kMaxFileBytes + 64 * 1024 || !in || !std::getline(in, line)) {
    engine::Debug::LogWarning("held run: " + path.string() + " cannot be read; it is left as it is");
    return std::nullopt;
  }
  std::string error;
  const json::Value h = json::Parse(line, &error);
  std::stringstream rest;
  // getline has consumed the newline, so what remains is exactly the replay, including any newline
  // bytes of its own.
  rest << in.rdbuf();
  Run run;
  if (error.empty() && h.IsObject() && h["score"].IsNumber() && h["multiplier"].IsNumber() && h["itemsList"].IsString() &&
      h["replayBytes"].IsNumber()) {
    run.score = h["score"].AsInt();
    run.multiplier = h["multiplier"].AsInt();
    run.itemsList = h["itemsList"].AsString();
    run.replay = rest.str();
    // Catches a cut file: a header saying 5000 bytes with 4200 left after it does not match, and
    // the run is reported as damaged.
    if (static_cast<long long>(run.replay.size()) == h["replayBytes"].AsInt64()) return run;
  }
  engine::Debug::LogWarning("held run: " + path.string() + " is damaged; it is left as it is");
  return std::nullopt;
}

void HeldRun::Clear(int score) {
  const std::optional<Run> held = Load();
  // Matching on the score protects a better run held in the meantime: clearing 500 leaves a held
  // 800 alone. A file that Load rejects is not removed either.
  if (!held || held->score != score) return;
  std::error_code ec;
  fs::remove(Path(), ec);
}
