/*
 * Fingerprints a content set by feeding one running hash with the files of two folders and
 * printing it beside the config's version number. The hash depends on order, so the folder calls,
 * the sorted file list and path-before-bytes are all part of the result: changing any of them
 * renames every existing set.
 */
#include "platform/content/ContentHash.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/json/Document.h"

namespace fs = std::filesystem;

namespace content {
namespace {

// FNV-1a, 64 bits: plenty to tell two content sets apart; this is no defence against forgery.
struct Hash {
  uint64_t h = 0xcbf29ce484222325ull;
  void Add(const char* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      h ^= static_cast<unsigned char>(p[i]);
      h *= 0x100000001b3ull;
    }
  }
  void Add(const std::string& s) { Add(s.data(), s.size() + 1); }  // the terminator separates fields
};

void HashFolder(Hash& hash, const fs::path& root, const char* folder) {
  std::vector<fs::path> files;
  std::error_code ec;
  // A missing folder sets ec, so the loop is skipped and the folder adds nothing to the hash.
  for (auto it = fs::recursive_directory_iterator(root / folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->is_regular_file(ec)) files.push_back(it->path());
  }
  // Directory iteration order is unspecified; sorting makes equal contents hash equally.
  std::sort(files.begin(), files.end());
  std::vector<char> buffer(1 << 16);
  for (const auto& f : files) {
    hash.Add(fs::relative(f, root, ec).generic_string());
    std::ifstream in(f, std::ios::binary);
    // The last read usually comes up short and fails, yet gcount still holds its bytes: 70000
    // bytes arrive as 65536, then 4464.
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0)
      hash.Add(buffer.data(), static_cast<size_t>(in.gcount()));
  }
}

int ConfigVersion(const fs::path& root) {
  for (const char* name : {"Data/Config.json", "Data/Config.txt"}) {
    std::ifstream in(root / name, std::ios::binary);
    // The first name that opens decides; the second is tried only when the first cannot be opened.
    if (!in) continue;
    std::stringstream text;
    text << in.rdbuf();
    return json::Parse(text.str())["version"].AsInt();
  }
  return 0;
}

}  // namespace

std::string ContentHash(const fs::path& assetsRoot) {
  Hash hash;
  HashFolder(hash, assetsRoot, "Data");
  HashFolder(hash, assetsRoot, "Skeletons");
  char text[64];
  std::snprintf(text, sizeof text, "config %d data %016llx", ConfigVersion(assetsRoot),
                static_cast<unsigned long long>(hash.h));
  return text;
}

}  // namespace content
