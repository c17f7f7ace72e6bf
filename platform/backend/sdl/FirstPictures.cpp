#include "platform/backend/sdl/FirstPictures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/backend/sdl/PictureFile.h"
#include "platform/engine/Log.h"
#include "platform/engine/OutputFile.h"
#include "platform/engine/Resources.h"

namespace backend::sdl {
namespace {

// Longer lines are not resource paths: the file is damaged or not ours.
constexpr size_t kMaxLine = 256;
// The main thread is making the window meanwhile; more workers than this only contend.
constexpr unsigned kMaxWorkers = 4;

std::vector<std::string> ReadList(const std::string& file) {
  std::vector<std::string> paths;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  while (paths.size() < FirstPictures::kMaxListed && std::getline(in, line)) {
    if (line.empty()) continue;
    if (line.size() > kMaxLine || std::find(paths.begin(), paths.end(), line) != paths.end()) {
      engine::Debug::LogWarning("the list of first pictures " + file + " is damaged: it is written again");
      return {};
    }
    paths.push_back(line);
  }
  return paths;
}

SDL_Surface* Decode(const std::string& file) {
  std::string error;
  const auto bytes = ReadPictureBytes(file, error);
  if (!bytes) return nullptr;
  return IMG_Load_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
}

}  // namespace

FirstPictures::~FirstPictures() {
  for (std::thread& t : workers_) t.join();
  for (Job& job : jobs_) {
    if (!job.taken) SDL_FreeSurface(job.result.get());
  }
}

void FirstPictures::Start(std::string listFile, const std::string& startingList) {
  listFile_ = std::move(listFile);
  recording_ = true;
  std::error_code ec;
  const bool own = std::filesystem::exists(listFile_, ec);
  listed_ = own || startingList.empty() ? ReadList(listFile_) : ReadList(startingList);
  struct Found {
    std::string path, file;
    std::uintmax_t bytes;
  };
  std::vector<Found> found;
  for (const std::string& path : listed_) {
    if (const auto file = engine::Resources::Resolve(path, {".png"})) {
      const std::uintmax_t bytes = std::filesystem::file_size(*file, ec);
      found.push_back({path, *file, ec ? 0 : bytes});
    }
  }
  // The largest first, so that no worker is left with a large one at the end.
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.bytes > b.bytes; });
  jobs_ = std::vector<Job>(found.size());
  for (size_t i = 0; i < found.size(); ++i) {
    byPath_.emplace(found[i].path, i);
    jobs_[i].file = found[i].file;
    jobs_[i].result = jobs_[i].done.get_future();
  }
  if (jobs_.empty()) return;
  // The decoders start their libraries here, once, rather than racing to in the workers.
  IMG_Init(IMG_INIT_PNG);
  const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
  const size_t count = std::min<size_t>({jobs_.size(), kMaxWorkers, cores - 1});
  for (size_t i = 0; i < count; ++i) workers_.emplace_back([this] { Work(); });
}

void FirstPictures::Work() {
  for (size_t i = next_++; i < jobs_.size(); i = next_++) jobs_[i].done.set_value(Decode(jobs_[i].file));
  // SDL keeps per-thread data (its error text) for a thread it did not make until told.
  SDL_TLSCleanup();
}

SDL_Surface* FirstPictures::Take(const std::string& path, std::string& file) {
  const auto it = byPath_.find(path);
  if (it == byPath_.end() || jobs_[it->second].taken) return nullptr;
  Job& job = jobs_[it->second];
  job.taken = true;
  SDL_Surface* decoded = job.result.get();
  if (decoded) file = job.file;
  return decoded;
}

void FirstPictures::Note(const std::string& path) {
  if (recording_ && noted_.size() < kMaxListed && std::find(noted_.begin(), noted_.end(), path) == noted_.end())
    noted_.push_back(path);
}

void FirstPictures::Finish() {
  if (!recording_) return;
  recording_ = false;
  // What the first frames did not take is not drawn soon: its memory goes back now.
  for (std::thread& t : workers_) t.join();
  workers_.clear();
  for (Job& job : jobs_) {
    if (!job.taken) SDL_FreeSurface(job.result.get());
    job.taken = true;
  }
  // What earlier runs listed stays while its file is there: a first screen that picks one of
  // several pictures at random finds each of them decoded once it has shown them all.
  std::vector<std::string> keep = noted_;
  for (const std::string& path : listed_) {
    if (keep.size() < kMaxListed && byPath_.count(path) && std::find(keep.begin(), keep.end(), path) == keep.end())
      keep.push_back(path);
  }
  const bool same = keep.size() == listed_.size() && std::all_of(keep.begin(), keep.end(), [this](const std::string& p) {
    return std::find(listed_.begin(), listed_.end(), p) != listed_.end();
  });
  if (same || listFile_.empty()) return;
  std::ostringstream text;
  for (const std::string& path : keep) text << path << '\n';
  std::string error;
  if (!engine::OutputFile::Replace(listFile_, text.str(), error))
    engine::Debug::LogWarning("cannot keep the list of first pictures: " + error);
}

}  // namespace backend::sdl
