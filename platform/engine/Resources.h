#pragma once
// Read-only game resources by path below the assets folder ("Data/Config" finds
// assets/Data/Config.json). Paths never leave the assets folder.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Resources {
 public:
  static void SetRoot(std::string assetsDir);
  static const std::string& root();
  // The text of the resource, trying the path as given, then with ".json" and ".txt" appended.
  // Returns nothing (and logs why) when it is absent or the path is not a plain relative path.
  static std::optional<std::string> LoadText(std::string_view path);
  // The file path a resource resolves to, or nothing; for loaders of pictures and sounds.
  static std::optional<std::string> Resolve(std::string_view path,
                                            std::initializer_list<std::string_view> extensions);

  // Pictures held in memory under a resource path of their own (a downloaded picture): picture
  // loaders look here before the assets folder. Loaders may cache what they loaded by path, so
  // give a new picture a new path rather than replacing the bytes under an old one.
  static void PutPicture(std::string path, std::string bytes);
  static void DropPicture(std::string_view path);
  // The bytes held under `path`, or nullptr.
  static const std::string* PictureBytes(std::string_view path);
};

}  // namespace engine
