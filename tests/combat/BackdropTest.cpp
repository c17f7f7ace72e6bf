// The fight's backdrop layers keep covering the view while the camera rides with the fighter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "FightFixture.h"
#include "game/combat/ParallaxStrip.h"
#include "platform/engine/GameObject.h"
#include "platform/render/SpriteRenderer.h"

TEST(ParallaxStrip, NearestCopyStaysWithinHalfATileOfTheCamera) {
  struct Case {
    float cameraX, width, parallax, expected;
  };
  for (const Case& c : {Case{0, 10, 0, 0}, Case{4, 10, 0, 0}, Case{6, 10, 0, 10}, Case{-26, 10, 0, -30},
                        Case{10, 10, 0.5f, 15}, Case{100, 32, 0.9f, 90}, Case{3, 0, 0.5f, 1.5f}}) {
    SCOPED_TRACE(c.cameraX);
    const float x = ParallaxStrip::PlaceFor(c.cameraX, c.width, c.parallax);
    EXPECT_NEAR(x, c.expected, 1e-4f);
    if (c.width > 0) {
      EXPECT_LE(std::fabs(x - c.cameraX), c.width / 2 + 1e-4f);
    }
  }
}

namespace {

// The width in pixels of a shipped picture, from its PNG header.
int PictureWidth(const std::string& resource) {
  std::ifstream in(std::string(DRAVO_ASSETS_DIR) + "/" + resource + ".png", std::ios::binary);
  unsigned char header[24] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  return (header[16] << 24) | (header[17] << 16) | (header[18] << 8) | header[19];
}

}  // namespace

// However far the dashes carry the camera, each layer's copies join without a gap over the
// widest view a phone held sideways shows.
TEST_F(FightTest, BackdropLayersCoverTheViewFarFromTheStart) {
  Build();
  const float halfView = scene.camera->orthographicSize * 21.f / 9.f;
  for (const char* layer : {"Sky", "Hills", "Ground"}) {
    SCOPED_TRACE(layer);
    engine::Ref<engine::GameObject> strip = engine::GameObject::Find(std::string("Fight/Backdrop/") + layer);
    ASSERT_TRUE(strip);
    const ParallaxStrip& drift = *strip->GetComponent<ParallaxStrip>();
    std::vector<std::pair<float, float>> tiles;  // local x, drawn width
    for (engine::Transform* tile : strip->transform().children()) {
      const auto* sprite = tile->gameObject().GetComponent<render::SpriteRenderer>();
      ASSERT_NE(sprite, nullptr);
      tiles.push_back({tile->localPosition().x, PictureWidth(sprite->sprite) / 100.f * tile->localScale().x});
    }
    ASSERT_EQ(tiles.size(), 3u);
    for (float camera = -400; camera <= 400; camera += 3.7f) {
      const float at = ParallaxStrip::PlaceFor(camera, drift.tileWidth, drift.parallax);
      float left = camera - halfView;
      // Walk the copies left to right; each must start at or before where the last one ended.
      for (const auto& [x, width] : tiles) {
        if (at + x - width / 2 > left + 1e-3f) break;
        left = std::max(left, at + x + width / 2);
      }
      ASSERT_GE(left, camera + halfView) << "a gap in view of a camera at " << camera;
    }
  }
}
