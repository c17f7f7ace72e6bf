// The player's name: typing it into a text field, and the name popup that stores it and sends it
// to the game server on the duel path.
#include <gtest/gtest.h>

#include "OnlineFixture.h"
#include "game/data/SaveKeys.h"
#include "game/online/NameSetPopup.h"
#include "platform/input/Input.h"
#include "platform/prefs/ProtectedPrefs.h"

namespace {

using engine::GameObject;

// One turn of the game loop: BeginFrame opens the input for the frame, then Step lets the
// components read it.
void Frame() {
  input::Input::BeginFrame();
  engine::Engine::Step(1.f / 60);
}

void Type(const std::string& text) {
  input::Input::FeedText(text);
  Frame();
}

// Press and release get a frame each, so the same key pressed twice in a row is seen as two
// separate presses.
void Press(const char* key) {
  input::Input::FeedKey(key, true);
  Frame();
  input::Input::FeedKey(key, false);
  Frame();
}

class NameTest : public OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    // Input state is shared by the whole program, so it is cleared both before and after each
    // test.
    input::Input::Reset();
    GameObject& root = GameObject::Create("NameSetPopup");
    root.SetActive(false);
    popup = &root.AddComponent<NameSetPopup>();
    GameObject& box = GameObject::Create("Field", &root.transform());
    label = &box.AddComponent<ui::Label>();
    field = &box.AddComponent<ui::TextField>();
    field->label = label;
    field->maxCharacters = 16;
    popup->nameText = label;
    popup->field = field;
    popup->onDuel = [this] { ++duels; };
    root.SetActive(true);
    Frame();
  }
  void TearDown() override {
    input::Input::Reset();
    OnlineTest::TearDown();
  }
  // Reads the name from the saved state, so a test can tell a stored name from one that is only in
  // SetupManager.
  static std::string StoredName() { return prefs::ProtectedPrefs::GetString(savekeys::kName); }

  NameSetPopup* popup = nullptr;
  ui::Label* label = nullptr;
  ui::TextField* field = nullptr;
  int duels = 0;
};

TEST_F(NameTest, AFocusedFieldTakesTypedTextAndBackspace) {
  struct Case {
    std::vector<std::string> typed;  // "\b" presses Backspace
    const char* shown;
  };
  // \xC3\xAB is one letter in two bytes, and Backspace must not leave half of it. \xFF can never
  // occur in UTF-8, and \xC3 at the end lacks its second byte. The literal is split after \x01
  // because the following c would otherwise be read as another hex digit. In the length case 10
  // characters are taken first, then 6 of the next 12.
  const Case cases[] = {
      {{"Kai"}, "Kai"},
      {{"Kai", "\b"}, "Ka"},
      {{"Zo\xC3\xAB", "\b"}, "Zo"},                             // a two-byte letter goes whole
      {{"a\tb\x01" "c\x7F"}, "abc"},                           // no control characters
      {{"ok\xFF\xC3"}, "ok"},                                  // nor broken UTF-8
      {{"ABCDEFGHIJ", "KLMNOPQRSTUV"}, "ABCDEFGHIJKLMNOP"},    // at most 16 characters
      {{"\b", "x"}, "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    // The same field serves all cases, so the text of the one before is removed first.
    field->SetText("");
    field->Focus();
    for (const std::string& t : c.typed) {
      if (t == "\b") Press("Backspace");
      else Type(t);
    }
    EXPECT_EQ(field->text(), c.shown);
    EXPECT_EQ(label->text(), c.shown);
  }
  field->Blur();
  EXPECT_FALSE(input::Input::textInputActive());
  // The last case left "x" in the field, which is why that is the text expected to survive.
  Type("more");
  EXPECT_EQ(field->text(), "x") << "an unfocused field takes nothing";
}

TEST_F(NameTest, OpeningFocusesTheFieldAndSwitchingItOffEndsTextEntry) {
  popup->Open();
  EXPECT_TRUE(field->focused());
  EXPECT_TRUE(input::Input::textInputActive());
  EXPECT_EQ(field->text(), "") << "a player without a name starts from an empty field";
  // The object is switched off without calling Blur, so the field has to end text entry by itself.
  field->gameObject().SetActive(false);
  EXPECT_FALSE(input::Input::textInputActive());
}

TEST_F(NameTest, AnEmptyNameStoresTheNamelessWarriorAndTheDuelGoesOn) {
  // Both an empty text and one of spaces only count as no name, since the spaces round a name are
  // trimmed.
  for (const char* typed : {"", "   "}) {
    SCOPED_TRACE(std::string("typed \"") + typed + "\"");
    popup->Open();
    field->SetText(typed);
    popup->Close();
    EXPECT_EQ(StoredName(), "Nameless Warrior");
    EXPECT_EQ(SetupManager::playerName, "Nameless Warrior");
  }
  // One duel for each of the two passes; a missing name does not hold the player up.
  EXPECT_EQ(duels, 2);
  EXPECT_FALSE(NameSetPopup::HasDefaultName()) << "the popup asks only once";
}

TEST_F(NameTest, TheBackKeyCancelsWithoutANameOrADuel) {
  popup->Open();
  // Typed first, so that there is something Back could wrongly store.
  Type("Kai");
  popup->Back();
  EXPECT_TRUE(NameSetPopup::HasDefaultName());
  EXPECT_EQ(duels, 0);
  EXPECT_FALSE(input::Input::textInputActive());
}

TEST_F(NameTest, ReturnStoresTheTypedName) {
  popup->Open();
  Type("  Kai  ");
  // Close is never called here: Return in the field has to store the name and start the duel, with
  // the two spaces on each side gone.
  Press("Return");
  EXPECT_EQ(StoredName(), "Kai");
  EXPECT_EQ(duels, 1);
}

TEST_F(NameTest, TheNameReachesTheServerAtOnceWhenSignedInElseAtTheNextSignIn) {
  popup->Open();
  field->SetText("Ayla the Bold");
  popup->Close();
  ASSERT_TRUE(web_test::Settle());
  EXPECT_TRUE(server.RequestsTo("/authentication.php").empty()) << "nobody is signed in yet";
  ASSERT_TRUE(SignIn(SetupManager::playerName));  // the sign-in sequence signs in with the player's name
  SetupManager::UpdateSocialId(signin::SignInService::UserId());
  const auto signIns = server.RequestsTo("/signin");
  ASSERT_FALSE(signIns.empty());
  EXPECT_EQ(signIns.back().Param("name"), "Ayla the Bold");

  // The same steps as before, but now signed in: closing sends the name straight away, and the
  // single request found below must be this one, as none had gone out earlier.
  popup->Open();
  field->SetText("Ayla & Co=1");
  popup->Close();
  ASSERT_TRUE(web_test::Settle());
  const auto sent = server.RequestsTo("/authentication.php");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].Param("username"), "Ayla & Co=1");
  EXPECT_EQ(sent[0].Param("user"), *SetupManager::socialId);
  EXPECT_EQ(signin::SignInService::UserName(), "Ayla & Co=1") << "later requests carry the new name";
}

}  // namespace
