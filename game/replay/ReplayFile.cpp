/*
 * Turns a ReplayFile into JSON text and back, and looks after the replay files on disk. The
 * helpers come in pairs, one writing a part and one reading it (SavedJson and ReadSaved, EventJson
 * and ReadEvent), so a change of layout on one side needs the same change on the other. Reading
 * stops at the first fault and puts its reason in `error`; after the single fields it checks that
 * the steps, the events and the end frame agree. WriteFileAtomically and PruneReplays work on
 * paths and sizes and know nothing of the content.
 */
#include "game/replay/ReplayFile.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unistd.h>

#include "platform/engine/Log.h"
#include "platform/json/Document.h"

namespace fs = std::filesystem;
using Kind = ReplayFile::Event::Kind;

namespace {

struct KindName {
  Kind kind;
  const char* name;
};
// Used in both directions: EventJson finds the name by kind, ReadEvent the kind by name. A new
// kind needs a row here, or its events are written without a name and do not read back.
constexpr KindName kKindNames[] = {{Kind::TouchDown, "d"}, {Kind::TouchMove, "m"}, {Kind::TouchUp, "u"},
                                   {Kind::KeyDown, "kd"},  {Kind::KeyUp, "ku"},     {Kind::Pause, "p"},
                                   {Kind::Click, "c"},     {Kind::ClickAt, "ca"},   {Kind::Screen, "s"}};

// Indexed by the value of EndReason, so the order must stay that of the enum. ReadReplay turns the
// position it finds back into the enum: "quit" is at 2, which is Quit.
constexpr const char* kReasonNames[] = {"death", "left", "quit", "sizeLimit"};

// A float as the shortest decimal that reads back to it, so a step of 1/60 costs 11 characters
// rather than the 19 of its double.
json::Value FloatValue(float f) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, f).ptr;
  double d = 0;
  // Parsed as a double because that is what the JSON value holds: 1/60 is kept as 0.016666668 and
  // not as the longer digits of the widened float.
  std::from_chars(text, end, d);
  if (static_cast<float>(d) != f) d = f;  // the rare decimal that rounds twice: keep the exact value
  return json::Value(d);
}

float AsFloat(const json::Value& v) { return static_cast<float>(v.AsDouble()); }

json::Value SavedJson(const std::vector<ReplayFile::Saved>& values) {
  json::Value out = json::Value::MakeObject();
  for (const auto& s : values) {
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          // A float such as 2.0 could come back from plain JSON as an int, so floats are boxed as
          // {"float":2}. The other types are told apart by their JSON type.
          if constexpr (std::is_same_v<T, float>) {
            json::Value boxed = json::Value::MakeObject();
            boxed.Set("float", FloatValue(v));
            out.Set(s.key, std::move(boxed));
          } else {
            out.Set(s.key, json::Value(v));
          }
        },
        s.value);
  }
  return out;
}

bool ReadSaved(const json::Value& object, std::vector<ReplayFile::Saved>& out, std::string& error) {
  if (!object.IsObject()) return (error = "the saved state is not an object"), false;
  for (const auto& m : object.Members()) {
    const json::Value& v = m.value;
    // A bare number with a fraction matches no branch and fails the read; floats are taken only in
    // the box SavedJson gives them.
    if (v.IsInt()) out.push_back({m.key, v.AsInt()});
    else if (v.IsBool()) out.push_back({m.key, v.AsBool()});
    else if (v.IsString()) out.push_back({m.key, v.AsString()});
    else if (v.IsObject() && v["float"].IsNumber()) out.push_back({m.key, AsFloat(v["float"])});
    else return (error = "the saved value of " + m.key + " has no type it could have"), false;
  }
  return true;
}

json::Value EventJson(const ReplayFile::Event& e) {
  json::Value a = json::Value::MakeArray();
  a.Push(static_cast<std::int64_t>(e.frame));
  for (const auto& k : kKindNames) {
    if (k.kind == e.kind) a.Push(k.name);
  }
  // The fields and their order must match what ReadEvent expects of the kind. A touch down of
  // finger 7 at (960, 180) before frame 12 becomes [12,"d",7,960,180].
  switch (e.kind) {
    case Kind::TouchDown:
    case Kind::TouchMove:
      a.Push(e.id);
      a.Push(FloatValue(e.position.x));
      a.Push(FloatValue(e.position.y));
      break;
    case Kind::TouchUp:
    case Kind::Pause: a.Push(e.id); break;
    case Kind::KeyDown:
    case Kind::KeyUp:
    case Kind::Click: a.Push(e.name); break;
    case Kind::ClickAt:
    case Kind::Screen:
      a.Push(FloatValue(e.position.x));
      a.Push(FloatValue(e.position.y));
      break;
  }
  return a;
}

bool ReadEvent(const json::Value& a, long lastFrame, ReplayFile::Event& e, std::string& error) {
  if (!a.IsArray() || a.Size() < 2 || !a[0].IsInt() || !a[1].IsString()) return (error = "an event is malformed"), false;
  e.frame = static_cast<long>(a[0].AsInt64());
  // Several events may share a frame, so an equal number passes: after 13, another 13 is fine and
  // 12 is not. Frames count from 1, which rules out 0.
  if (e.frame < 1 || e.frame < lastFrame) return (error = "the events are not in frame order"), false;
  const std::string_view name = a[1].StringView();
  const auto* k = std::find_if(std::begin(kKindNames), std::end(kKindNames), [&](const KindName& n) { return name == n.name; });
  if (k == std::end(kKindNames)) return (error = "an event has the unknown kind \"" + std::string(name) + "\""), false;
  e.kind = k->kind;
  // True when exactly `count` numbers follow from index `from` to the end of the array. A touch
  // down needs 2 + 3 = 5 elements, so a missing field fails and so does an extra one.
  auto numbers = [&](size_t from, size_t count) {
    if (a.Size() != from + count) return false;
    for (size_t i = from; i < from + count; ++i) {
      if (!a[i].IsNumber()) return false;
    }
    return true;
  };
  bool ok = false;
  switch (e.kind) {
    case Kind::TouchDown:
    case Kind::TouchMove:
      // The finger must be a whole number; the coordinates may have fractions.
      ok = numbers(2, 3) && a[2].IsInt();
      if (ok) e.id = a[2].AsInt(), e.position = {AsFloat(a[3]), AsFloat(a[4])};
      break;
    case Kind::TouchUp:
    case Kind::Pause:
      ok = numbers(2, 1) && a[2].IsInt();
      if (ok) e.id = a[2].AsInt();
      break;
    case Kind::KeyDown:
    case Kind::KeyUp:
    case Kind::Click:
      ok = a.Size() == 3 && a[2].IsString();
      if (ok) e.name = a[2].AsString();
      break;
    case Kind::ClickAt:
    case Kind::Screen:
      ok = numbers(2, 2);
      if (ok) e.position = {AsFloat(a[2]), AsFloat(a[3])};
      break;
  }
  if (!ok) error = "an event of kind \"" + std::string(name) + "\" has the wrong fields";
  return ok;
}

// A missing key gives no value rather than 0, which keeps "the scene had no such count" apart from
// a count of 0. SummaryJson leaves the key out in the same way.
std::optional<int> OptionalInt(const json::Value& o, const char* key) {
  const json::Value* v = o.Find(key);
  if (!v || !v->IsInt()) return std::nullopt;
  return v->AsInt();
}

ReplayFile::Summary ReadSummary(const json::Value& o) {
  ReplayFile::Summary s;
  s.frame = static_cast<long>(o["frame"].AsInt64());
  s.score = OptionalInt(o, "score");
  s.soulsGained = OptionalInt(o, "soulsGained");
  s.enemyKilled = OptionalInt(o, "enemyKilled");
  s.kills = o["kills"].AsInt();
  s.numberOfWaves = o["numberOfWaves"].AsInt();
  s.playerState = o["playerState"].AsInt(-1);
  return s;
}

bool ReadSteps(const json::Value& steps, std::vector<ReplayFile::Step>& out, std::string& error) {
  if (!steps.IsArray()) return (error = "the frame steps are missing"), false;
  for (const auto& s : steps.Items()) {
    ReplayFile::Step step;
    // A bare number keeps the step's default count of 1, while [3600, 0.016666668] stands for 3600
    // equal frames. A count of 0 or less is malformed.
    if (s.IsNumber()) step.dt = AsFloat(s);
    else if (s.IsArray() && s.Size() == 2 && s[0].IsInt() && s[0].AsInt64() > 0 && s[1].IsNumber())
      step = {static_cast<long>(s[0].AsInt64()), AsFloat(s[1])};
    else return (error = "a frame step is malformed"), false;
    // Written as a negated range so that NaN, which fails both comparisons, is refused as well. A
    // step of 0 is allowed, and so is one of a whole second.
    if (!(step.dt >= 0 && step.dt <= 1)) return (error = "a frame step is out of range"), false;
    out.push_back(step);
  }
  return true;
}

}  // namespace

json::Value SummaryJson(const ReplayFile::Summary& s) {
  json::Value o = json::Value::MakeObject();
  o.Set("frame", static_cast<std::int64_t>(s.frame));
  if (s.score) o.Set("score", *s.score);
  if (s.soulsGained) o.Set("soulsGained", *s.soulsGained);
  if (s.enemyKilled) o.Set("enemyKilled", *s.enemyKilled);
  o.Set("kills", s.kills);
  o.Set("numberOfWaves", s.numberOfWaves);
  o.Set("playerState", s.playerState);
  return o;
}

void ReplayFile::AddStep(float dt) {
  // Compared exactly, since a tolerance would change the steps that are played back. Only
  // neighbours merge, which keeps the frames in order: 0.5, 0.5, 0.25, 0.5 becomes {2, 0.5}, {1,
  // 0.25}, {1, 0.5}.
  if (!steps.empty() && steps.back().dt == dt) ++steps.back().count;
  else steps.push_back({1, dt});
}

long ReplayFile::StepCount() const {
  long n = 0;
  for (const auto& s : steps) n += s.count;
  return n;
}

const char* ReplayFile::ReasonName(EndReason reason) { return kReasonNames[static_cast<int>(reason)]; }

std::string WriteReplay(const ReplayFile& r) {
  json::Value d = json::Value::MakeObject();
  d.Set("format", ReplayFile::kFormat);
  d.Set("formatVersion", ReplayFile::kFormatVersion);
  d.Set("build", r.build);
  d.Set("contentVersion", r.contentVersion);
  d.Set("recordedAt", r.recordedAt);
  d.Set("seed", std::to_string(r.seed));
  json::Value clock = json::Value::MakeObject();
  // The two running times are doubles and are written as they are; the float fields below take the
  // short form of FloatValue.
  clock.Set("time", r.clock.time);
  clock.Set("unscaledTime", r.clock.unscaledTime);
  clock.Set("deltaTime", FloatValue(r.clock.deltaTime));
  clock.Set("unscaledDeltaTime", FloatValue(r.clock.unscaledDeltaTime));
  clock.Set("timeScale", FloatValue(r.clock.timeScale));
  clock.Set("frame", r.clock.frameCount);
  d.Set("clock", std::move(clock));
  json::Value screen = json::Value::MakeArray();
  screen.Push(r.screenWidth);
  screen.Push(r.screenHeight);
  d.Set("screen", std::move(screen));
  d.Set("gameDataLoaded", r.gameDataLoaded);
  d.Set("backgroundId", r.backgroundId);
  d.Set("plain", SavedJson(r.plain));
  d.Set("protected", SavedJson(r.protectedValues));
  json::Value steps = json::Value::MakeArray();
  for (const auto& s : r.steps) {
    // A single frame is written as a bare number, which is shorter than a pair when the steps vary
    // from frame to frame. ReadSteps takes both forms.
    if (s.count == 1) {
      steps.Push(FloatValue(s.dt));
      continue;
    }
    json::Value run = json::Value::MakeArray();
    run.Push(static_cast<std::int64_t>(s.count));
    run.Push(FloatValue(s.dt));
    steps.Push(std::move(run));
  }
  d.Set("steps", std::move(steps));
  json::Value events = json::Value::MakeArray();
  for (const auto& e : r.events) events.Push(EventJson(e));
  d.Set("events", std::move(events));
  json::Value end = json::Value::MakeObject();
  end.Set("frame", static_cast<std::int64_t>(r.endFrame));
  end.Set("reason", ReplayFile::ReasonName(r.reason));
  d.Set("end", std::move(end));
  d.Set("summary", SummaryJson(r.summary));
  return json::Write(d) + "\n";
}

std::optional<ReplayFile> ReadReplay(std::string_view text, std::string& error) {
  std::string parseError;
  const json::Value d = json::Parse(text, &parseError);
  if (!parseError.empty() || !d.IsObject()) return (error = "not a replay file (it is not a JSON object)"), std::nullopt;
  if (d["format"].AsString() != ReplayFile::kFormat) return (error = "not a replay file (no \"format\":\"dravo-replay\")"), std::nullopt;
  // A missing version reads as 0 and so fails the range test below.
  const int version = d["formatVersion"].AsInt(0);
  if (version < 1 || version > ReplayFile::kFormatVersion)
    return (error = "replay format version " + std::to_string(version) + " is not one this game reads (it reads 1 to " +
                    std::to_string(ReplayFile::kFormatVersion) + ")"),
           std::nullopt;
  ReplayFile r;
  r.build = d["build"].AsString();
  r.contentVersion = d["contentVersion"].AsString();
  r.recordedAt = d["recordedAt"].AsString();
  const std::string seed = d["seed"].AsString();
  // from_chars stops at the first character that is not a digit, so "12x" does not reach the end
  // of the text and fails. An empty text is at its end from the start, hence the test of its own.
  if (std::from_chars(seed.data(), seed.data() + seed.size(), r.seed).ptr != seed.data() + seed.size() || seed.empty())
    return (error = "the replay's seed is missing or malformed"), std::nullopt;
  const json::Value& clock = d["clock"];
  if (!clock["time"].IsNumber() || !clock["unscaledTime"].IsNumber() || !clock["frame"].IsInt())
    return (error = "the replay's clock is missing"), std::nullopt;
  r.clock = {clock["time"].AsDouble(), clock["unscaledTime"].AsDouble(), AsFloat(clock["deltaTime"]),
             AsFloat(clock["unscaledDeltaTime"]), AsFloat(clock["timeScale"]), clock["frame"].AsInt()};
  const json::Value& screen = d["screen"];
  r.screenWidth = screen[0].AsInt();
  r.screenHeight = screen[1].AsInt();
  if (r.screenWidth <= 0 || r.screenHeight <= 0 || r.screenWidth > 16384 || r.screenHeight > 16384)
    return (error = "the replay's screen size is missing or out of range"), std::nullopt;
  r.gameDataLoaded = d["gameDataLoaded"].AsBool();
  r.backgroundId = d["backgroundId"].AsInt();
  // Runs left to right and stops at the first failure, so `error` keeps the reason given by the
  // first bad section.
  if (!ReadSaved(d["plain"], r.plain, error) || !ReadSaved(d["protected"], r.protectedValues, error) ||
      !ReadSteps(d["steps"], r.steps, error))
    return std::nullopt;
  if (!d["events"].IsArray()) return (error = "the replay's events are missing"), std::nullopt;
  long lastFrame = 0;
  for (const auto& a : d["events"].Items()) {
    ReplayFile::Event e;
    if (!ReadEvent(a, lastFrame, e, error)) return std::nullopt;
    lastFrame = e.frame;
    r.events.push_back(std::move(e));
  }
  const json::Value& end = d["end"];
  // The fallback of -1 makes a missing end frame fail the test below even when there are no steps
  // and StepCount is 0.
  r.endFrame = static_cast<long>(end["frame"].AsInt64(-1));
  const std::string reason = end["reason"].AsString();
  const auto* found = std::find(std::begin(kReasonNames), std::end(kReasonNames), reason);
  if (found == std::end(kReasonNames)) return (error = "the replay's end reason is missing or unknown"), std::nullopt;
  r.reason = static_cast<ReplayFile::EndReason>(found - std::begin(kReasonNames));
  // Needs the steps read above. Steps of [[3600, a], b] cover 3601 frames, and the end frame must
  // be just that, so a replay with steps cut off or added is refused.
  if (r.endFrame < 0 || r.endFrame != r.StepCount())
    return (error = "the replay ends at frame " + std::to_string(r.endFrame) + " but its steps cover " +
                    std::to_string(r.StepCount())),
           std::nullopt;
  // ReadEvent has held the events to frame order, so testing the last one covers them all. An
  // event in the end frame itself is still allowed.
  if (lastFrame > r.endFrame) return (error = "the replay has events after its end"), std::nullopt;
  if (!d["summary"].IsObject()) return (error = "the replay's summary is missing"), std::nullopt;
  r.summary = ReadSummary(d["summary"]);
  return r;
}

std::optional<ReplayFile> LoadReplay(const fs::path& path, std::string& error) {
  std::error_code ec;
  // The size is checked before the file is read, so a huge file is never pulled into memory. One
  // of exactly kMaxFileBytes (4194304) still passes.
  const auto size = fs::file_size(path, ec);
  if (ec) return (error = "cannot read " + path.string() + ": " + ec.message()), std::nullopt;
  if (size > ReplayFile::kMaxFileBytes) return (error = path.string() + " is too large to be a replay"), std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // An empty file gets past this test, because copying nothing marks `text` as failed and not
  // `in`; ReadReplay then refuses it, as it holds no JSON object.
  if (!in) return (error = "cannot read " + path.string()), std::nullopt;
  auto replay = ReadReplay(text.str(), error);
  if (!replay) error = path.string() + ": " + error;
  return replay;
}

bool WriteFileAtomically(const fs::path& path, std::string_view text, std::string& error) {
  // In the same folder and so on the same file system, which the rename needs to replace the file
  // in one step. The added ".tmp" is also the extension PruneReplays sees, so it does not take a
  // leftover for a replay.
  const fs::path temp = path.string() + ".tmp";
  {
    // The enclosing block closes the stream before the file is opened again and renamed.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Buffered bytes may fail only when they are flushed. Without this the test below could pass
    // and the failure would come in the destructor, where nobody sees it.
    out.flush();
    if (!out) {
      error = "cannot write " + temp.string();
      std::error_code ignored;
      fs::remove(temp, ignored);
      return false;
    }
  }
  // On disk before the rename makes it the file: a crash then leaves the old file or the new one.
  if (FILE* f = std::fopen(temp.c_str(), "rb")) {
    ::fsync(fileno(f));
    std::fclose(f);
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  if (ec) {
    // Built before the removal, which overwrites `ec`.
    error = "cannot move " + temp.string() + " to " + path.string() + ": " + ec.message();
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

void PruneReplays(const fs::path& folder) {
  std::error_code ec;
  std::vector<std::pair<fs::path, uintmax_t>> replays;
  // A folder that is missing or cannot be opened gives an empty loop, and nothing is removed.
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.is_regular_file(ec) && entry.path().extension() == ReplayFile::kExtension)
      replays.emplace_back(entry.path(), entry.file_size(ec));
  }
  // Pairs compare by path first, so the time at the front of the names decides and the sizes do
  // not matter.
  std::sort(replays.begin(), replays.end());  // oldest first
  uintmax_t total = 0;
  for (const auto& r : replays) total += r.second;
  for (size_t i = 0; i < replays.size(); ++i) {
    // Counts the replays from this one to the newest. With 22 small ones the first two go, at 22
    // and 21 left, and at 20 the loop stops, provided the total fits kMaxFolderBytes too.
    const size_t left = replays.size() - i;
    if (left <= ReplayFile::kMaxRuns && total <= ReplayFile::kMaxFolderBytes) break;
    // Reached only with a limit still exceeded: a last replay larger than the whole folder's bound
    // is kept all the same.
    if (left == 1) break;  // the newest run always stays
    fs::remove(replays[i].first, ec);
    if (ec) engine::Debug::LogWarning("cannot remove the old replay " + replays[i].first.string() + ": " + ec.message());
    // A replay that could not be removed is counted as gone too, so no newer one is removed in its
    // place.
    total -= replays[i].second;
  }
}
