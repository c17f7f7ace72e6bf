/*
 * Reads a JSON array of actions into a queue and hands them out frame by frame. Parse checks each
 * action in two parts, first when it is due, then what it does, and one bad action refuses the
 * whole script. TakeDue goes on from next_, which only moves forward, so an action is given out
 * once.
 */
#include "app/dravo/Script.h"

#include "platform/json/Document.h"

namespace {

bool ParseTiming(const json::Value& a, ScriptAction& out) {
  if (const json::Value* t = a.Find("t")) {
    if (!t->IsNumber() || t->AsDouble() < 0) return false;
    out.t = t->AsDouble();
  }
  if (const json::Value* f = a.Find("frame")) {
    if (!f->IsInt() || f->AsInt64() < 0) return false;
    out.frame = static_cast<long>(f->AsInt64());
  }
  if (const json::Value* after = a.Find("after")) {
    if (!after->IsString() || after->AsString().empty()) return false;
    out.after = after->AsString();
  }
  // The flags add up as ints: {"t": 1, "frame": 5} makes 2 and an action without timing makes 0,
  // and both are refused.
  return out.t.has_value() + out.frame.has_value() + out.after.has_value() == 1;
}

// The first key found decides the kind, in the order touch, key, text, click, pause, quit. In the
// one-line returns the comma operator stores the message in why and then yields false.
bool ParseKind(const json::Value& a, ScriptAction& out, std::string& why) {
  using K = ScriptAction::Kind;
  if (const json::Value* touch = a.Find("touch")) {
    const std::string phase = touch->AsString();
    if (phase != "down" && phase != "up") return why = "\"touch\" must be \"down\" or \"up\"", false;
    out.kind = phase == "down" ? K::TouchDown : K::TouchUp;
    out.x = static_cast<float>(a["x"].AsDouble());
    out.y = static_cast<float>(a["y"].AsDouble());
    out.id = a["id"].AsInt();
    // Only a touch down needs a position; a touch up is applied by its id alone.
    if (out.kind == K::TouchDown && (!a["x"].IsNumber() || !a["y"].IsNumber()))
      return why = "a touch down needs \"x\" and \"y\"", false;
    return true;
  }
  if (const json::Value* key = a.Find("key")) {
    const std::string phase = key->AsString();
    out.name = a["name"].AsString();
    if ((phase != "down" && phase != "up") || out.name.empty())
      return why = "a key action needs \"key\": \"down\"|\"up\" and a \"name\"", false;
    out.kind = phase == "down" ? K::KeyDown : K::KeyUp;
    return true;
  }
  if (const json::Value* text = a.Find("text")) {
    if (!text->IsString()) return why = "\"text\" must be the typed text", false;
    out.kind = K::Text;
    out.name = text->AsString();
    return true;
  }
  if (const json::Value* click = a.Find("click")) {
    // An object means a position in pixels; other values are read as an object path.
    if (click->IsObject()) {
      const json::Value& x = (*click)["x"];
      const json::Value& y = (*click)["y"];
      if (!x.IsNumber() || !y.IsNumber()) return why = "a \"click\" at a position needs \"x\" and \"y\"", false;
      out.kind = K::ClickAt;
      out.x = static_cast<float>(x.AsDouble());
      out.y = static_cast<float>(y.AsDouble());
      return true;
    }
    out.kind = K::Click;
    out.name = click->AsString();
    if (out.name.empty()) return why = "\"click\" needs an object path or {\"x\", \"y\"}", false;
    return true;
  }
  if (const json::Value* pause = a.Find("pause")) {
    if (!pause->IsBool()) return why = "\"pause\" must be true or false", false;
    out.kind = K::Pause;
    out.paused = pause->AsBool();
    return true;
  }
  // The key's presence is enough; its value is not read.
  if (a.Find("quit")) {
    out.kind = K::Quit;
    return true;
  }
  why = "no known action (touch, key, text, click, pause, quit)";
  return false;
}

}  // namespace

std::optional<Script> Script::Parse(const std::string& text, std::string& error) {
  std::string why;
  const json::Value doc = json::Parse(text, &why);
  // json::Parse reports trouble through why, so an empty why means the text parsed.
  if (!why.empty()) return error = "script: " + why, std::nullopt;
  if (!doc.IsArray()) return error = "script: the document must be an array of actions", std::nullopt;
  Script script;
  for (size_t i = 0; i < doc.Size(); ++i) {
    ScriptAction action;
    const json::Value& a = doc[i];
    if (!a.IsObject() || !ParseTiming(a, action)) {
      // Messages count the actions from 0.
      error = "script: action " + std::to_string(i) +
              " needs exactly one of \"t\" (seconds), \"frame\" or \"after\" (a text the log must hold)";
      return std::nullopt;
    }
    if (!ParseKind(a, action, why)) {
      error = "script: action " + std::to_string(i) + ": " + why;
      return std::nullopt;
    }
    script.actions_.push_back(std::move(action));
  }
  return script;
}

// The log is asked before the returned actions are applied, so a text that one of them logs can
// release an "after" action at the next call at the earliest.
std::vector<ScriptAction> Script::TakeDue(long frame, double unscaledTime,
                                          const std::function<bool(const std::string&)>& logged) {
  std::vector<ScriptAction> due;
  // In order: an action waits for every action listed before it.
  while (next_ < actions_.size()) {
    const ScriptAction& a = actions_[next_];
    // Without a logged function an "after" action is not due and holds back those behind it. The
    // 1e-9 absorbs rounding in the clock: for t = 0.5, a time of 0.4999999999 is enough.
    const bool ready = a.after ? logged && logged(*a.after)
                       : a.frame ? frame >= *a.frame
                                 : unscaledTime + 1e-9 >= *a.t;
    // Stopping here keeps the order: with frame 10 listed before frame 3, both come out in frame
    // 10.
    if (!ready) break;
    due.push_back(a);
    ++next_;
  }
  return due;
}
