#pragma once
// A headless run's script: timed actions applied at the start of a frame, in order.
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct ScriptAction {
  enum class Kind { TouchDown, TouchUp, KeyDown, KeyUp, Text, Click, ClickAt, Pause, Quit };
  Kind kind = Kind::Quit;
  std::optional<double> t;     // unscaled seconds since start
  std::optional<long> frame;   // or a frame number (the first frame is 1)
  std::optional<std::string> after;  // or once the log holds a line with this text
  float x = 0, y = 0;          // touches and clicks at a position: pixels, origin bottom left
  int id = 0;
  std::string name;            // key name, typed text or object path
  bool paused = false;
};

class Script {
 public:
  // Parses the JSON text; on a bad document or action returns nothing and sets `error`.
  static std::optional<Script> Parse(const std::string& text, std::string& error);
  // The actions due at the start of frame `frame` whose start is at `unscaledTime`, in order;
  // `logged` says whether the log holds a line with a given text.
  std::vector<ScriptAction> TakeDue(long frame, double unscaledTime,
                                    const std::function<bool(const std::string&)>& logged = {});
  bool done() const { return next_ >= actions_.size(); }

 private:
  std::vector<ScriptAction> actions_;
  size_t next_ = 0;
};
