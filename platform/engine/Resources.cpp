/*
 * Resource paths are checked as text, joined to the root folder and matched against regular files
 * on disk; LoadText then reads the match whole. Pictures held in memory sit in a separate map that
 * Resolve and LoadText do not consult, so a picture loader has to ask PictureBytes itself. The
 * root and the map are static and unlocked.
 */
#include "platform/engine/Resources.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/engine/Log.h"

namespace engine {
namespace {

std::string& Root() {
  static std::string root = "assets";
  return root;
}

// A resource path is relative and stays below the assets folder: no "..", no root, no drive.
bool IsPlainRelative(std::string_view path) {
  // Both slashes are refused at the front, whatever the platform's own separator is.
  if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
  // A NUL would cut the name short when it reaches the system as a C string, and a colon can name
  // a drive.
  if (path.find('\0') != std::string_view::npos || path.find(':') != std::string_view::npos) return false;
  const std::filesystem::path p{std::string(path)};
  for (const auto& part : p) {
    // Whole parts are compared: "Data/../x" is refused, while "Data/a..b" passes.
    if (part == "..") return false;
  }
  return true;
}

// std::less<> lets a string_view be looked up without building a string first.
std::map<std::string, std::string, std::less<>>& MemoryPictures() {
  static std::map<std::string, std::string, std::less<>> pictures;
  return pictures;
}

// Binary mode keeps line endings as they are. An empty file gives an empty string, not nullopt,
// which is kept for a file that cannot be opened.
std::optional<std::string> ReadFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

void Resources::SetRoot(std::string assetsDir) { Root() = std::move(assetsDir); }

void Resources::PutPicture(std::string path, std::string bytes) { MemoryPictures()[std::move(path)] = std::move(bytes); }

void Resources::DropPicture(std::string_view path) {
  auto& pictures = MemoryPictures();
  if (auto it = pictures.find(path); it != pictures.end()) pictures.erase(it);
}

// The pointer goes straight into the map: it survives adding other pictures, but DropPicture on
// this path ends it and PutPicture changes the bytes behind it.
const std::string* Resources::PictureBytes(std::string_view path) {
  auto& pictures = MemoryPictures();
  auto it = pictures.find(path);
  return it == pictures.end() ? nullptr : &it->second;
}
const std::string& Resources::root() { return Root(); }

std::optional<std::string> Resources::Resolve(std::string_view path,
                                              std::initializer_list<std::string_view> extensions) {
  if (!IsPlainRelative(path)) {
    Debug::LogError("resource path \"" + std::string(path) + "\" is not a plain path below the assets folder");
    return std::nullopt;
  }
  const std::string base = Root() + "/" + std::string(path);
  std::error_code ec;
  // The exact name wins over the extensions, which are tried in the order given. The error_code
  // overload makes a failed lookup count as no match instead of throwing.
  if (std::filesystem::is_regular_file(base, ec)) return base;
  for (std::string_view ext : extensions) {
    std::string candidate = base + std::string(ext);
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
  // Checked here as well as in Resolve, so that a bad path logs one error and not a "not found"
  // warning on top.
  if (!IsPlainRelative(path)) {
    Debug::LogError("resource path \"" + std::string(path) + "\" is not a plain path below the assets folder");
    return std::nullopt;
  }
  auto file = Resolve(path, {".json", ".txt"});
  if (!file) {
    Debug::LogWarning("resource \"" + std::string(path) + "\" not found below " + Root());
    return std::nullopt;
  }
  auto text = ReadFile(*file);
  if (!text) Debug::LogError("resource \"" + std::string(path) + "\" could not be read");
  return text;
}

}  // namespace engine
