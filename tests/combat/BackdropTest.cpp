// The fight's backdrop layers keep covering the view while the camera rides with the fighter.
#include <gtest/gtest.h>

#include <cmath>

#include "game/combat/ParallaxStrip.h"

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
