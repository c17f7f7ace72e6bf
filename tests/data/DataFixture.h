#pragma once
// A fresh world, saved state and content folder per test. The configuration is a small one
// built here (tests change it before loading); Load() runs the start-up load on it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "game/data/SetupManager.h"
#include "tests/support/TempDir.h"

class DataTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes `config` and `texts` as the content, then runs the whole start-up load.
  void Load();
  // As a new run of the game: closes the saved state, forgets every class-level value, loads.
  void Restart();
  // As a new run of the game before its load: an empty world and every class-level value reset.
  void NewRun();
  // Creates the game-data component the way a scene does (Awake loads), then runs one frame.
  SetupManager& StartScene();

  static SetupManager::ItemCategory& Cat(int c) { return SetupManager::data->itemCategories.at(c); }
  static SetupManager::Item& ItemById(const std::string& id) { return *SetupManager::items.at(id); }
  static bool Achieved(int c, int i) { return SetupManager::GetAchievement(c, i)->achieved; }
  // Every achievement that is completed, as "c-i" joined by spaces.
  static std::string AchievedList();
  static int LogCount(const std::string& fragment);

  nlohmann::json config;
  nlohmann::json texts;
  std::unique_ptr<test_support::TempDir> folder;
  std::filesystem::path dir;
};
