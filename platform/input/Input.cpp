/*
 * Turns queued raw events into one frame's touches, keys, pointer and typed text. The Feed methods
 * only append to queues; BeginFrame ages last frame's state, applies the queues and derives the
 * pointer last, and the queries read the result until the next BeginFrame. All of it sits in one
 * static State, which Swap and Reset exchange or clear whole. The text entry handler is kept apart
 * from it.
 */
#include "platform/input/Input.h"

#include <algorithm>

namespace input {

namespace raw {

enum class RawKind { Down, Move, Up };

struct RawTouch {
  RawKind kind;
  int fingerId;
  engine::Vec2 position;
};

struct KeyState {
  std::string name;
  bool held = false, down = false, up = false;
};

}  // namespace raw

// The raw members collect input between frames and the others hold what the queries return, so
// feeding an event does not change the current frame.
struct InputSlot::State {
  std::vector<raw::RawTouch> rawTouches;
  std::vector<std::pair<std::string, bool>> rawKeys;
  std::vector<Touch> touches;
  std::vector<raw::KeyState> keys;
  bool pointerDown = false, pointerHeld = false, pointerUp = false;
  int pointerFinger = 0;
  engine::Vec2 pointer;
  std::vector<InputEvent> applied;
  std::string rawText, text;
  bool textInput = false;
};

// Defined here because unique_ptr needs the complete State to destroy it, and the header only
// declares it.
InputSlot::InputSlot() : state_(std::make_unique<State>()) {}
InputSlot::~InputSlot() = default;

namespace {

using namespace raw;
using State = InputSlot::State;

// Outside State: a reset of the input leaves the window's handler in place.
std::function<void(bool)>& TextInputHandler() {
  static std::function<void(bool)> handler;
  return handler;
}

State& S() {
  static State s;
  return s;
}

// Finds a touch that is still down. Ended entries stay listed for a frame, so after a lost lift
// the same finger id can appear twice and this returns the new one.
Touch* FindTouch(int fingerId) {
  for (auto& t : S().touches) {
    if (t.fingerId == fingerId && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
  }
  return nullptr;
}

KeyState& Key(std::string_view name) {
  for (auto& k : S().keys) {
    if (k.name == name) return k;
  }
  S().keys.push_back({std::string(name)});
  return S().keys.back();
}

// Must run before the new events are applied: it drops the touches that ended last frame and
// resets the rest, so Began, Moved and Ended last one frame.
void AgeTouches() {
  auto& list = S().touches;
  std::erase_if(list, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (auto& t : list) t.phase = TouchPhase::Stationary;
}

// Returns false when the event must wait a frame: a finger lifted in the frame it came down
// still shows its Began phase once.
bool ApplyTouch(const RawTouch& raw) {
  Touch* t = FindTouch(raw.fingerId);
  switch (raw.kind) {
    case RawKind::Down:
      if (t) t->phase = TouchPhase::Ended;  // a lost lift: end the old one, start anew
      S().touches.push_back({raw.fingerId, raw.position, TouchPhase::Began});
      break;
    case RawKind::Move:
      if (t) {
        t->position = raw.position;
        // A finger that lands and moves in one frame keeps Began, with the newer position.
        if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
      }
      break;
    case RawKind::Up:
      // Down and up queued together: this frame shows Began, the next applies the kept lift and
      // shows Ended, and the one after removes the touch.
      if (t && t->phase == TouchPhase::Began) return false;
      if (t) t->phase = TouchPhase::Ended;
      break;
  }
  return true;
}

InputEvent::Kind EventKind(RawKind kind) {
  switch (kind) {
    case RawKind::Down: return InputEvent::Kind::TouchDown;
    case RawKind::Move: return InputEvent::Kind::TouchMove;
    case RawKind::Up: break;
  }
  return InputEvent::Kind::TouchUp;
}

bool IsDown(const Touch& t) { return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled; }

// The primary pointer is the first touch that is down: a finger lifting in the frame another
// comes down must not hide the new one. It keeps its finger while that finger stays down (the
// touches before it in the list have all ended), so it lifts only when that finger does.
void UpdatePointer() {
  auto& s = S();
  const bool was = s.pointerHeld;
  const Touch* first = nullptr;
  const Touch* old = nullptr;  // last frame's primary finger, in this frame's list
  for (const auto& t : s.touches) {
    if (!first && IsDown(t)) first = &t;
    // Began is skipped because after a lost lift the same id is also on the new touch; the old
    // entry is the one that tells whether the pointer lifted.
    if (was && !old && t.fingerId == s.pointerFinger && t.phase != TouchPhase::Began) old = &t;
  }
  s.pointerHeld = first != nullptr;
  s.pointerDown = first && first->phase == TouchPhase::Began;
  // Up and held can both be true: if finger 1 lifts while finger 2 stays down, up is reported for
  // 1, and the pointer moves to 2 without a new down.
  s.pointerUp = was && !(old && IsDown(*old));
  if (first) {
    s.pointer = first->position;
    s.pointerFinger = first->fingerId;
  } else if (old) {
    s.pointer = old->position;  // where it lifted
  }
}

}  // namespace

void Input::FeedTouchDown(int fingerId, engine::Vec2 p) { S().rawTouches.push_back({RawKind::Down, fingerId, p}); }
void Input::FeedTouchMove(int fingerId, engine::Vec2 p) { S().rawTouches.push_back({RawKind::Move, fingerId, p}); }
void Input::FeedTouchUp(int fingerId) { S().rawTouches.push_back({RawKind::Up, fingerId, {}}); }
void Input::FeedKey(std::string_view name, bool down) { S().rawKeys.emplace_back(std::string(name), down); }
void Input::FeedText(std::string_view utf8) { S().rawText += utf8; }

const std::vector<InputEvent>& Input::appliedEvents() { return S().applied; }

void Input::BeginFrame() {
  auto& s = S();
  AgeTouches();
  s.applied.clear();
  std::vector<RawTouch> later;
  for (const auto& raw : s.rawTouches) {
    if (!ApplyTouch(raw)) {
      // A lift held back is not recorded as applied now; it is recorded in the frame that takes
      // it.
      later.push_back(raw);
      continue;
    }
    s.applied.push_back({EventKind(raw.kind), raw.fingerId, raw.position, {}});
  }
  s.rawTouches = std::move(later);
  for (auto& k : s.keys) k.down = k.up = false;
  for (const auto& [name, down] : s.rawKeys) {
    s.applied.push_back({down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, 0, {}, name});
    KeyState& k = Key(name);
    // A repeated down for a held key sets nothing. Down and up in one frame set both flags and
    // leave held false, as keys have no hold-back.
    if (down && !k.held) k.down = true;
    if (!down && k.held) k.up = true;
    k.held = down;
  }
  s.rawKeys.clear();
  s.text = std::move(s.rawText);
  // A moved-from string has no guaranteed content, so it is cleared before more text is appended.
  s.rawText.clear();
  UpdatePointer();
}

void Input::Swap(InputSlot& slot) {
  const bool textInput = S().textInput;
  std::swap(S(), *slot.state_);
  // The flag was swapped along with the rest; the host's wish is put back, and the state set aside
  // carries none.
  S().textInput = textInput;
  slot.state_->textInput = false;
}

void Input::Reset() {
  // Read before the state is wiped, so the handler is told to stop only if text entry was on.
  const bool textInput = S().textInput;
  S() = State{};
  if (textInput && TextInputHandler()) TextInputHandler()(false);
}

const std::string& Input::inputString() { return S().text; }

void Input::StartTextInput() {
  S().textInput = true;
  if (TextInputHandler()) TextInputHandler()(true);
}

void Input::StopTextInput() {
  S().textInput = false;
  if (TextInputHandler()) TextInputHandler()(false);
}

bool Input::textInputActive() { return S().textInput; }

void Input::SetTextInputHandler(std::function<void(bool)> handler) {
  TextInputHandler() = std::move(handler);
  if (TextInputHandler()) TextInputHandler()(S().textInput);
}

int Input::touchCount() { return static_cast<int>(S().touches.size()); }
// An index out of range, negative ones included, throws std::out_of_range.
const Touch& Input::GetTouch(int index) { return S().touches.at(static_cast<size_t>(index)); }
const std::vector<Touch>& Input::touches() { return S().touches; }

bool Input::GetMouseButtonDown(int button) { return button == 0 && S().pointerDown; }
bool Input::GetMouseButton(int button) { return button == 0 && S().pointerHeld; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && S().pointerUp; }
engine::Vec2 Input::mousePosition() { return S().pointer; }

// Unlike Key, a query adds no entry: a name that was not fed reads false.
bool Input::GetKey(std::string_view name) {
  for (const auto& k : S().keys) {
    if (k.name == name) return k.held;
  }
  return false;
}
bool Input::GetKeyDown(std::string_view name) {
  for (const auto& k : S().keys) {
    if (k.name == name) return k.down;
  }
  return false;
}
bool Input::GetKeyUp(std::string_view name) {
  for (const auto& k : S().keys) {
    if (k.name == name) return k.up;
  }
  return false;
}

}  // namespace input
