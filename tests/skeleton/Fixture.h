/*
 * Holds one small skeleton as JSON text, and a loader that parses it anew on each call and hands
 * back shared, read-only data. The tests work out their expected numbers from this text: the arm's
 * setup rotation of 90 plus a linear key from 0 to 90 gives 90 + 36 = 126 at time 0.4. Changing a
 * value here therefore breaks expectations in the tests that use it.
 */
#pragma once
// A small hand-written skeleton: root > arm > hand, plus a side bone; two slots; two skins.
#include <memory>
#include <string>

#include "platform/skeleton/SkeletonData.h"

namespace skeleton_test {

// The slot "item" names no setup attachment, so it starts empty. The skin "alt" replaces just the
// body's box and has no gem. "turn" states no duration and takes 1 from its last keys.
inline const char* kFixture = R"({
  "skeleton": {"name": "fixture"},
  "bones": [
    {"name": "root"},
    {"name": "arm", "parent": "root", "x": 1, "rotation": 90, "length": 2},
    {"name": "hand", "parent": "arm", "x": 2},
    {"name": "side", "parent": "root", "rotation": 30}
  ],
  "slots": [
    {"name": "body", "bone": "arm", "attachment": "box", "color": "ffffffff"},
    {"name": "item", "bone": "hand"}
  ],
  "skins": [
    {"name": "default", "attachments": {
      "body": {"box": {"type": "polygon", "vertices": [0,0, 1,0, 1,1, 0,1], "color": "ff8000ff"}},
      "item": {"gem": {"type": "region", "texture": "Gem", "width": 2, "height": 1}}}},
    {"name": "alt", "attachments": {
      "body": {"box": {"type": "polygon", "vertices": [0,0, 2,0, 0,2], "color": "0000ffff"}}}}
  ],
  "events": [{"name": "hit", "int": 7}],
  "animations": {
    "turn": {
      "bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}],
                        "translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 2, "y": 4}]},
                "hand": {"scale": [{"time": 0, "x": 1, "y": 1, "curve": "stepped"}, {"time": 1, "x": 3, "y": 2}]},
                "side": {"rotate": [{"time": 0, "angle": 0, "curve": "in"}, {"time": 1, "angle": 100}]}},
      "slots": {"body": {"color": [{"time": 0, "color": "ffffffff"}, {"time": 1, "color": "00000000"}]},
                "item": {"attachment": [{"time": 0.5, "name": "gem"}]}},
      "events": [{"time": 0.25, "name": "hit", "int": 1}, {"time": 0.75, "name": "hit"}]
    },
    "short": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 10}, {"time": 0.2, "angle": 20}]}},
              "events": [{"time": 0, "name": "hit", "int": 3}]},
    "pose": {"bones": {"arm": {"rotate": [{"time": 0, "angle": -90}]}}, "duration": 0.5}
  }
})";

// Throws with the loader's message, so a broken fixture fails the calling test with its reason
// instead of handing it a null pointer.
inline std::shared_ptr<const skeleton::SkeletonData> LoadFixture() {
  std::string error;
  auto data = skeleton::LoadSkeletonData(kFixture, &error);
  if (!data) throw std::runtime_error("fixture does not load: " + error);
  return data;
}

}  // namespace skeleton_test
