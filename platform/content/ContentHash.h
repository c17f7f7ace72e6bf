#pragma once
// The name of a shipped content set: what a recorded fight was made of besides its input. The
// game stamps it on every replay; the servers compare replays against the set they were given.
#include <filesystem>
#include <string>

namespace content {

// "config V data H": the "version" of Data/Config.json below `assetsRoot` (0 when there is none)
// and a hash of every file of its Data and Skeletons folders (paths and bytes).
std::string ContentHash(const std::filesystem::path& assetsRoot);

}  // namespace content
