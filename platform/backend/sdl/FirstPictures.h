#pragma once
// The pictures the first frames of the last run decoded, decoded again on worker threads while
// the window and its renderer are still being made, so that the first frame finds them ready.
// The list is a hint kept in a file of the data folder, one resource path a line: a picture it
// no longer names is decoded on the main thread as before, and the list is written again (whole
// or not at all) when the run's first frames decoded others; it keeps what earlier runs listed
// while their files are there, up to kMaxListed. Decoding only: textures are made on
// the main thread, from exactly what the decoder gave, so they come out as without the list.
#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

struct SDL_Surface;

namespace backend::sdl {

class FirstPictures {
 public:
  // Lists longer than this are cut there: a first screen shows a few dozen pictures.
  static constexpr size_t kMaxListed = 96;

  FirstPictures() = default;
  ~FirstPictures();  // waits for the workers and frees what no one took
  FirstPictures(const FirstPictures&) = delete;
  FirstPictures& operator=(const FirstPictures&) = delete;

  // Reads the list at `listFile` and starts decoding what it names below
  // engine::Resources::root(), which must be set. While there is no such file (the first run of an
  // install, or one whose first frames drew only what it names), the list at `startingList`
  // stands in: one shipped with the pictures. Call once, before anything is taken.
  void Start(std::string listFile, const std::string& startingList = "");
  // The picture at resource `path` as the decoder gave it, waiting for its worker; null when it is
  // not listed, was taken already, or did not decode (the caller then loads it itself and says
  // why). `file` is set to the file it came from. The caller frees it with SDL_FreeSurface.
  SDL_Surface* Take(const std::string& path, std::string& file);
  // Records that the first frames decoded the picture at `path` (until Finish).
  void Note(const std::string& path);
  // Ends the recording, frees what was decoded and not taken, and writes the list when it
  // differs from the one read; later calls do nothing.
  void Finish();

  const std::vector<std::string>& listed() const { return listed_; }

 private:
  struct Job {
    std::string file;
    std::promise<SDL_Surface*> done;
    std::future<SDL_Surface*> result;
    bool taken = false;
  };
  void Work();

  std::string listFile_;
  std::vector<std::string> listed_, noted_;
  std::vector<Job> jobs_;
  std::unordered_map<std::string, size_t> byPath_;
  std::atomic<size_t> next_{0};
  std::vector<std::thread> workers_;
  bool recording_ = false;
};

}  // namespace backend::sdl
