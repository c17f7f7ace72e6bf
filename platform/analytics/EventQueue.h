#pragma once
// The usage events not yet accepted by the game server, oldest first, kept in one file of the
// saved-state folder. Every change rewrites the file whole (a new file renamed over the old), so
// a crash leaves either the queue before the change or after it. At most kCapacity events are
// kept: a new event beyond it pushes the oldest out, said in the log.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace analytics {

struct Event {
  std::string id;      // unique per event; the server counts an id once, however often it arrives
  std::string name;
  std::string player;  // the signed-in player when it happened; empty when nobody was
  std::int64_t timeMs = 0;  // milliseconds since 1970 (UTC)
};

class EventQueue {
 public:
  static constexpr std::size_t kCapacity = 500;
  static constexpr const char* kFileName = "analytics-queue.json";

  // Reads the queue of `directory` (empty: memory only). A file that does not read is kept
  // aside under a new name, said in the log, and the queue starts empty.
  void Open(const std::filesystem::path& directory);
  const std::filesystem::path& directory() const { return directory_; }

  const std::vector<Event>& events() const { return events_; }
  void Add(Event event);
  // Drops the events with these ids (those the server has accepted).
  void Remove(const std::vector<std::string>& ids);

 private:
  void Save();
  std::filesystem::path directory_;
  std::vector<Event> events_;
};

}  // namespace analytics
