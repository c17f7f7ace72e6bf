#pragma once
// The small records every advertising service shares.
#include <string>

namespace ads {

// What a load asks for. Ours targets nothing: every request is the empty one.
struct AdRequest {};

// How a shown video ended, as the video service reports it.
enum class ShowResult { Failed, Skipped, Finished };

enum class AdFormat { Interstitial, RewardedVideo };

// One house advert: what the panel shows. The game supplies them (its own modes and items, in
// its own art), as a vendor's network would supply its creatives.
struct AdCreative {
  std::string headline;
  std::string body;
  std::string picture;  // a sprite resource path; empty for none
  std::string tagline;  // a short line under the headline ("New!", a price), may be empty
};

}  // namespace ads
