#pragma once
// Facts about the running program and the screen, and the few things a game asks of its host.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Application {
 public:
  // Where saved state lives (the headless runner's --data-dir).
  static const std::string& persistentDataPath();
  static void SetPersistentDataPath(std::string path);
  // The device language as an English enumeration name ("English", "Spanish", ...).
  static const std::string& systemLanguage();
  static void SetSystemLanguage(std::string language);
  // Opens a link with the host; recorded so headless runs can check it.
  static void OpenURL(const std::string& url);
  static const std::vector<std::string>& openedUrls();
  static void Quit();
  static bool quitRequested();
  static bool isHeadless();
  static void SetHeadless(bool headless);
  // Asks a headless run to keep its steps to real time (while the game talks to servers whose
  // clocks and time-outs run in real time); a window always does.
  static bool realTimePacing();
  static void SetRealTimePacing(bool paced);
  // Sets how OpenURL reaches the host (the window backend installs one; headless records only).
  static void SetUrlOpener(void (*opener)(const std::string&));
  // The locale a desktop names for messages: the first non-empty of LC_ALL, LC_MESSAGES and LANG,
  // in that order; empty when none is set.
  static std::string LocaleFromEnvironment();
  // Language name for a POSIX locale such as "de_DE.UTF-8" or a code such as "de"; "English"
  // when unknown (the "C" and "POSIX" locales included).
  static std::string LanguageFromLocale(const std::string& locale);
  // The language a person names: a language name in any case ("german") or a locale ("de_AT");
  // nothing when it is none of the languages known here.
  static std::optional<std::string> FindLanguage(const std::string& nameOrLocale);
};

class Screen {
 public:
  static int width();
  static int height();
  static void SetSize(int width, int height);
  // Whether the game asks to fill the whole screen. Headless, and until a window installs its
  // handler, this is only remembered; the window's size then arrives through SetSize.
  static bool fullScreen();
  static void SetFullScreen(bool on);
  // How SetFullScreen reaches the window; called at once with the current wish, and again on each
  // change. An empty handler detaches (call it before the window closes).
  static void SetFullScreenHandler(std::function<void(bool)> handler);
};

}  // namespace engine
