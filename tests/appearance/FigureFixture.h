#pragma once
// Dressed figures on the real fighter skeleton and configuration, in an assets folder of the
// test's own: the game's Data and Skeletons, plus skin mask pictures written here (skin1 has a
// mask) and the game's own masks of the skins in kShippedSkins; the other skins have none.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/appearance/DressedFigure.h"
#include "tests/support/TempDir.h"

class FigureTest : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.f / 60;
  static constexpr const char* kMaskedSkin = "skin1";
  static constexpr const char* kDefaultMask = "Textures/Bare";
  static constexpr const char* kShippedSkins[] = {"skin6", "skin7", "skin8"};

  static void SetUpTestSuite();
  static void TearDownTestSuite() { assets.reset(); }
  void SetUp() override;
  void TearDown() override;

  // A figure at `x` named `name` ("Character" dresses itself in the equipped items on start),
  // after its first frame.
  Dresser& Figure(const std::string& name = "Showcase", float x = 0);
  static void Equip(const std::string& id);
  static const SetupManager::Item& ItemById(const std::string& id) { return *SetupManager::items.at(id); }
  void Frames(int n, float dt = kDt);

  // What the figure wears, read from its skeleton, renderer, cape and glows.
  static std::string WeaponSkin(Dresser& d);
  static std::string Attachment(Dresser& d, const char* slot);
  static bool CapeShown(Dresser& d);
  static std::string Mask(Dresser& d);
  // How many of the three glows are on.
  static int GlowsOn(Dresser& d);
  // Log lines containing `fragment`.
  static int LogLines(const std::string& fragment);

  static inline std::unique_ptr<test_support::TempDir> assets;
};
