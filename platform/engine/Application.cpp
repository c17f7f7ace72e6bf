/*
 * Holds what the host tells the game and what the game asks of the host in one process-wide
 * AppState, which the static methods read and write. Quit only leaves a flag for the host to poll,
 * while OpenURL and SetFullScreen also call a hook if one is installed. The language functions
 * leave that state alone and work from the environment or a fixed table, so a caller has to pass
 * their result to SetSystemLanguage itself.
 */
#include "platform/engine/Application.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>

namespace engine {
namespace {

struct AppState {
  std::string dataPath = ".";
  std::string language = "English";
  std::vector<std::string> urls;
  bool quit = false;
  bool headless = false;
  bool realTimePacing = false;
  void (*opener)(const std::string&) = nullptr;
  int width = 1280;
  int height = 720;
  bool fullScreen = false;
  std::function<void(bool)> fullScreenHandler;
};

// Built on first use, so static initialisers in other source files can already call in here.
AppState& State() {
  static AppState state;
  return state;
}

}  // namespace

const std::string& Application::persistentDataPath() { return State().dataPath; }
void Application::SetPersistentDataPath(std::string path) { State().dataPath = std::move(path); }
const std::string& Application::systemLanguage() { return State().language; }
void Application::SetSystemLanguage(std::string language) { State().language = std::move(language); }

void Application::OpenURL(const std::string& url) {
  State().urls.push_back(url);
  if (State().opener) State().opener(url);
}

const std::vector<std::string>& Application::openedUrls() { return State().urls; }
void Application::Quit() { State().quit = true; }
bool Application::quitRequested() { return State().quit; }
bool Application::isHeadless() { return State().headless; }
void Application::SetHeadless(bool headless) { State().headless = headless; }
bool Application::realTimePacing() { return State().realTimePacing; }
void Application::SetRealTimePacing(bool paced) { State().realTimePacing = paced; }
void Application::SetUrlOpener(void (*opener)(const std::string&)) { State().opener = opener; }

namespace {

constexpr std::pair<const char*, const char*> kLanguages[] = {
    {"en", "English"}, {"es", "Spanish"}, {"de", "German"},   {"fr", "French"},   {"it", "Italian"},
    {"pt", "Portuguese"}, {"ru", "Russian"}, {"tr", "Turkish"}, {"ja", "Japanese"}, {"ko", "Korean"},
    {"zh", "Chinese"}, {"nl", "Dutch"},   {"pl", "Polish"},   {"sv", "Swedish"},  {"ar", "Arabic"},
};

std::string Lower(std::string text) {
  // Taking the byte as unsigned char matters: std::tolower is undefined for most negative values,
  // which plain char can give for non-ASCII text.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The language part of a locale: "de" of "de_DE.UTF-8", "de@euro" or "de-DE".
std::string LanguageCode(const std::string& locale) { return Lower(locale.substr(0, locale.find_first_of("_.@-"))); }

}  // namespace

std::string Application::LocaleFromEnvironment() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    // An empty variable counts as unset: with LC_ALL="" and no LC_MESSAGES, LANG=de_DE.UTF-8 is
    // the one returned.
    if (const char* value = std::getenv(name); value && *value) return value;
  }
  return "";
}

std::optional<std::string> Application::FindLanguage(const std::string& nameOrLocale) {
  const std::string lower = Lower(nameOrLocale);
  const std::string code = LanguageCode(nameOrLocale);
  for (const auto& [prefix, name] : kLanguages) {
    // "German" matches by its lowered name, "de_AT" by its code "de"; the codes in the table must
    // therefore be lower case.
    if (lower == Lower(name) || code == prefix) return name;
  }
  return std::nullopt;
}

std::string Application::LanguageFromLocale(const std::string& locale) {
  const std::string code = LanguageCode(locale);
  for (const auto& [prefix, name] : kLanguages) {
    if (code == prefix) return name;
  }
  return "English";
}

int Screen::width() { return State().width; }
int Screen::height() { return State().height; }
void Screen::SetSize(int width, int height) {
  // Both sides change together or not at all, so a 0x0 report keeps the last usable size.
  if (width > 0 && height > 0) {
    State().width = width;
    State().height = height;
  }
}

bool Screen::fullScreen() { return State().fullScreen; }

void Screen::SetFullScreen(bool on) {
  if (on == State().fullScreen) return;
  // Stored before the handler runs, so a handler that repeats the same wish returns at the check
  // above instead of recursing.
  State().fullScreen = on;
  if (State().fullScreenHandler) State().fullScreenHandler(on);
}

void Screen::SetFullScreenHandler(std::function<void(bool)> handler) {
  State().fullScreenHandler = std::move(handler);
  if (State().fullScreenHandler) State().fullScreenHandler(State().fullScreen);
}

}  // namespace engine
