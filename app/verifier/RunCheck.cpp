/*
 * Decides whether a posted run stands, with the cheap tests ahead of the costly playback. Check
 * inflates and parses the replay, has Unplayable hold its content, lengths and times against each
 * other, and then plays it. What the playback yields is compared with the posted equipment, the
 * recorded result and the posted score, and the first problem found becomes the reason. The words
 * before a reason's first colon are its kind, by which Verifier counts rejections, so they need to
 * stay few and fixed.
 */
#include "app/verifier/RunCheck.h"

#include <ctime>
#include <iomanip>
#include <sstream>
#include <vector>

#include "app/playback/Playback.h"
#include "app/verifier/InputTiming.h"
#include "servers/common/RunUpload.h"

namespace verifier {
namespace {

// Four hours of play at 240 frames a second: far past the hour and a half of a window's frames
// that fill a replay file.
constexpr long kMostFrames = 4L * 3600 * 240;
constexpr double kMostPlaySeconds = 4 * 3600;

// Serves the exits taken before a playback has succeeded; the inhuman mark stays false there, even
// where the timing was already read.
Finding Rejected(std::string reason) { return Finding{Verdict::Rejected, std::move(reason), false}; }

// "2026-12-24T01:02:03Z" in ms since 1970; -1 when it is not that.
std::int64_t UtcStampMs(const std::string& text) {
  std::tm t{};
  std::istringstream in(text);
  in >> std::get_time(&t, "%Y-%m-%dT%H:%M:%SZ");
  if (in.fail()) return -1;
  // timegm takes the fields as UTC, where mktime would shift them by the machine's time zone.
  return static_cast<std::int64_t>(timegm(&t)) * 1000;
}

// A step stands for count frames of the same dt: 60 frames at 0.02 s and 30 at 0.04 s make 2.4 s.
double PlaySeconds(const ReplayFile& replay) {
  double seconds = 0;
  for (const ReplayFile::Step& s : replay.steps) seconds += static_cast<double>(s.count) * s.dt;
  return seconds;
}

// "level;weapon;hat;bracelet;cape;skin", as the game posts its equipment.
std::vector<std::string> Fields(const std::string& itemsList) {
  std::vector<std::string> out;
  std::string field;
  std::istringstream in(itemsList);
  while (std::getline(in, field, ';')) out.push_back(field);
  // getline gives no field for the nothing after a last ';'. Without this line "6;dagger4;hat2;;;"
  // would come out as five fields instead of six, and a player with no skin would fail the size
  // test.
  if (!itemsList.empty() && itemsList.back() == ';') out.emplace_back();
  return out;
}

// Gives -1 when the text does not begin with a number or the number overflows an int, so that a
// bad level is an ordinary value to the caller and not an exception.
int Level(const std::string& text) {
  try {
    return std::stoi(text);
  } catch (const std::exception&) {
    return -1;
  }
}

// The saved state the run began with against what the server knows of the player: the
// equipment and mastery posted with the run. Empty when they agree.
std::string ClaimProblem(const Playback::Outcome& played, const QueuedRun& run) {
  const std::vector<std::string> worn = Fields(played.itemsList), posted = Fields(run.itemsList);
  // Both lists must have all six fields before they are indexed below.
  if (worn.size() != 6 || posted.size() != 6)
    return "claimed state: the equipment \"" + played.itemsList + "\" cannot be held against \"" + run.itemsList + "\"";
  // The posted level is an upper bound: a run begun at 5 stands against a posted 6, one begun at 7
  // does not.
  const int wornLevel = Level(worn[0]), postedLevel = Level(posted[0]);
  if (postedLevel < 0 || wornLevel > postedLevel)
    return "claimed state: weapon level " + worn[0] + " above the player's " + posted[0];
  // Starts at 1 because field 0 is the level, compared above by size; the rest must be equal as
  // text.
  for (std::size_t i = 1; i < worn.size(); ++i)
    if (worn[i] != posted[i])
      return "claimed state: the run wears \"" + played.itemsList + "\", the player \"" + run.itemsList + "\"";
  // Mastery, too, may be lower than posted but not higher.
  if (played.mastery > run.multiplier)
    return "claimed state: mastery " + std::to_string(played.mastery) + " above the player's " +
           std::to_string(run.multiplier);
  return {};
}

}  // namespace

RunCheck::RunCheck(std::string contentVersion, std::int64_t clockSkewMs)
    : contentVersion_(std::move(contentVersion)), clockSkewMs_(clockSkewMs) {}

// Works from the parsed replay alone, without playing it. The tests run in order, and the first
// that fails gives the reason.
std::string RunCheck::Unplayable(const ReplayFile& replay, std::int64_t postedMs) const {
  if (replay.contentVersion != contentVersion_)
    return "content version: recorded with " + replay.contentVersion + ", verified with " + contentVersion_;
  // There must be a step for every frame up to endFrame, though more are allowed. Looking at the
  // last event is enough when events are in frame order.
  if (replay.StepCount() < replay.endFrame || replay.summary.frame != replay.endFrame ||
      (!replay.events.empty() && replay.events.back().frame > replay.endFrame))
    return "damaged file: its steps, events and summary end at different frames";
  const double seconds = PlaySeconds(replay);
  // A few bytes of steps can claim any length: what no run's file holds is refused before a
  // verifier spends its time on it.
  if (replay.endFrame > kMostFrames || seconds > kMostPlaySeconds)
    return "damaged file: " + std::to_string(replay.endFrame) + " frames, more than any run's replay holds";
  const std::int64_t startedMs = UtcStampMs(replay.recordedAt);
  if (startedMs < 0) return "damaged file: its start is no UTC time";
  // The skew is added to the time that passed: a run posted 60 s after its start, with 300 s of
  // skew, may hold up to 360 s of play.
  if (seconds * 1000 > static_cast<double>(postedMs - startedMs + clockSkewMs_)) {
    std::ostringstream why;
    why << "longer than its recorded time: " << static_cast<long>(seconds) << " s of play begun "
        << (postedMs - startedMs) / 1000 << " s before it was posted";
    return why.str();
  }
  return {};
}

Finding RunCheck::Check(const QueuedRun& run, double* simulatedSeconds) const {
  const auto document = servers::InflateReplay(run.replay);
  if (!document) return Rejected("damaged file: no zlib stream of a replay");
  std::string error;
  std::optional<ReplayFile> replay = ReadReplay(*document, error);
  if (!replay) return Rejected("damaged file: " + error);
  if (std::string problem = Unplayable(*replay, run.postedMs); !problem.empty()) return Rejected(problem);
  // The timing, the summary and the length are taken now because Play is handed the replay by
  // move, after which it can no longer be read here.
  const bool inhuman = InputTiming::Of(*replay).inhuman;
  const ReplayFile::Summary recorded = replay->summary;
  const double seconds = PlaySeconds(*replay);
  const Playback::Outcome played = Playback::Play(std::move(*replay));
  if (!played.played) return Rejected("damaged file: " + played.error);
  // Reached just by runs that were played, so rejected files add no play time.
  if (simulatedSeconds) *simulatedSeconds += seconds;
  std::string problem = ClaimProblem(played, run);
  // A false claim about the starting state outranks a different result, so that is the reason
  // reported when both hold.
  if (problem.empty() && !played.matched) problem = "different result: " + played.report;
  // The recorded score is optional, and an empty one is unequal to any number, so a run that
  // recorded no score is rejected here.
  if (problem.empty() && recorded.score != run.score)
    problem = "different result: the post claims " + std::to_string(run.score) + ", the run scored " +
              (recorded.score ? std::to_string(*recorded.score) : std::string("nothing"));
  return Finding{problem.empty() ? Verdict::Verified : Verdict::Rejected, problem, inhuman};
}

}  // namespace verifier
