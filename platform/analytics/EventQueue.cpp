/*
 * Keeps the events in memory in the order they were recorded and mirrors them in one JSON file.
 * Open replaces the memory with the file's content, and Add and Remove change the memory and then
 * write the whole file again through Save. A file that cannot be understood is renamed and the
 * queue starts empty, so its content is not overwritten by the next Save.
 */
#include "platform/analytics/EventQueue.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <unordered_set>

#include "platform/engine/Log.h"
#include "platform/engine/OutputFile.h"
#include "platform/json/Document.h"

namespace analytics {
namespace {

json::Value ToJson(const std::vector<Event>& events) {
  json::Value list = json::Value::MakeArray();
  for (const Event& e : events) {
    json::Value& item = list.Push(json::Value::MakeObject());
    item.Set("id", e.id);
    item.Set("name", e.name);
    item.Set("player", e.player);
    item.Set("time", e.timeMs);
  }
  json::Value root = json::Value::MakeObject();
  // FromJson accepts this number only, so both must change together.
  root.Set("version", 1);
  root.Set("events", std::move(list));
  return root;
}

// One bad event refuses the whole file. `out` may then hold the events before it, which is why
// Open reads into a local list.
bool FromJson(const json::Value& root, std::vector<Event>& out) {
  if (!root.IsObject() || root["version"].AsInt() != 1 || !root["events"].IsArray()) return false;
  for (const json::Value& item : root["events"].Items()) {
    // A missing time falls back to -1, which the check below refuses.
    Event e{item["id"].AsString(), item["name"].AsString(), item["player"].AsString(), item["time"].AsInt64(-1)};
    if (e.id.empty() || e.name.empty() || e.timeMs < 0) return false;
    out.push_back(std::move(e));
  }
  return true;
}

void SetAside(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::path aside = file;
  aside += ".damaged";
  // Looks for a free name: ".damaged", then ".damaged-2", ".damaged-3" and so on, so earlier
  // damaged files are kept.
  for (int n = 2; std::filesystem::exists(aside, ec); ++n) {
    aside = file;
    aside += ".damaged-" + std::to_string(n);
  }
  // With an error code the rename does not throw; a failure is added to the log line.
  std::filesystem::rename(file, aside, ec);
  engine::Debug::LogError("analytics: " + file.string() + " does not read as an event queue; kept as " +
                          aside.string() + (ec ? " failed: " + ec.message() : "") + ", starting empty");
}

}  // namespace

void EventQueue::Open(const std::filesystem::path& directory) {
  directory_ = directory;
  // Cleared before the early returns, so no events of the previous folder remain. An empty path
  // gives a queue that lives in memory only.
  events_.clear();
  if (directory.empty()) return;
  const std::filesystem::path file = directory / kFileName;
  std::ifstream in(file, std::ios::binary);
  if (!in) return;  // nothing queued yet
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  std::vector<Event> read;
  if (!FromJson(json::Parse(text.str(), &error), read)) {
    // Closed before the rename, because Windows can refuse to rename an open file.
    in.close();
    SetAside(file);
    return;
  }
  events_ = std::move(read);
}

void EventQueue::Add(Event event) {
  events_.push_back(std::move(event));
  if (events_.size() > kCapacity) {
    // Normally 1, but more when the file already held more events than the capacity.
    const std::size_t over = events_.size() - kCapacity;
    events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(over));
    engine::Debug::LogWarning("analytics: the queue is full; dropped its oldest event");
  }
  Save();
}

void EventQueue::Remove(const std::vector<std::string>& ids) {
  // A set lets one pass over the queue remove them all. Ids no longer queued are ignored, and the
  // file is written only if something was removed.
  const std::unordered_set<std::string> gone(ids.begin(), ids.end());
  const auto before = events_.size();
  std::erase_if(events_, [&](const Event& e) { return gone.count(e.id) > 0; });
  if (events_.size() != before) Save();
}

// A failed write loses nothing in memory, and the next change writes the full list again.
void EventQueue::Save() {
  if (directory_.empty()) return;
  std::string error;
  if (!engine::OutputFile::Replace((directory_ / kFileName).string(), json::Write(ToJson(events_)), error))
    engine::Debug::LogError("analytics: the event queue is not saved: " + error);
}

}  // namespace analytics
