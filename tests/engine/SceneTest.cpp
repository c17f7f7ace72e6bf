/*
 * Exercises scene changes and template instancing. Scenes are registered as an index, a name and a
 * function that builds their objects; a load clears out the old scene and runs that function,
 * either at once with LoadSceneNow or at the end of the frame with LoadScene.
 */
#include "EngineFixture.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Template.h"

using namespace engine;

TEST_F(EngineTest, SceneLoadKeepsExactlyTheSurvivingObjects) {
  SceneManager::Register(0, "First", [] { GameObject::Create("FirstThing"); });
  SceneManager::Register(1, "Second", [] { GameObject::Create("SecondThing"); });
  SceneManager::LoadSceneNow(0);
  auto& keeper = GameObject::Create("Keeper");
  GameObject::Create("Child", &keeper.transform());
  keeper.DontDestroyOnLoad();
  // Held as a Ref so that it can be tested after the load has destroyed the object.
  Ref<GameObject> first = GameObject::Find("FirstThing");
  ASSERT_TRUE(first);

  SceneManager::LoadScene(1);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0) << "loading is deferred to the end of the frame";
  Frames(1);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Second");
  EXPECT_TRUE(first == nullptr);
  EXPECT_TRUE(GameObject::Find("Keeper/Child"));
  EXPECT_TRUE(GameObject::Find("SecondThing"));
  // The two roots are Keeper and SecondThing; Child survives beneath Keeper and is not a root.
  EXPECT_EQ(Engine::RootObjects().size(), 2u);
}

TEST_F(EngineTest, UnknownSceneIsLoggedAndIgnored) {
  SceneManager::Register(0, "Only", [] {});
  SceneManager::LoadSceneNow(0);
  SceneManager::LoadScene(42);
  Frames(1);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);
  EXPECT_TRUE(Debug::Contains("no scene has build index 42"));
}

TEST_F(EngineTest, InstantiatePlacesTheTemplateRoot) {
  const Template enemy = [](Transform* parent) -> GameObject& {
    auto& root = GameObject::Create("Enemy", parent);
    GameObject::Create("Head", &root.transform()).transform().SetLocalPosition({0, 1, 0});
    return root;
  };
  auto& anchor = GameObject::Create("Anchor");
  anchor.transform().SetPosition({10, 0, 0});
  // The position is given in world space: under an anchor at x = 10, world x = 3 becomes local x =
  // -7. Head sits one unit above the root, so it lands at (3, 3, 0).
  GameObject& e = Instantiate(enemy, {3, 2, 0}, &anchor.transform());
  EXPECT_EQ(e.transform().position(), Vec3(3, 2, 0));
  EXPECT_EQ(e.transform().localPosition(), Vec3(-7, 2, 0));
  EXPECT_EQ(e.transform().Find("Head")->position(), Vec3(3, 3, 0));
}
