/*
 * Finds what a pointer meets by going through the laid-out interface from the top down, and turns
 * new touches into clicks. Process rebuilds the shared list of taken finger ids on each call:
 * continuing touches are carried over from the old list, new ones enter through Raycast. The
 * queries only read that list, so their answers date from the last Process.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/InterfaceLayout.h"

namespace ui {
namespace {

std::vector<int>& Taken() {
  static std::vector<int> ids;
  return ids;
}

bool Holds(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

}  // namespace

EventSystem::Hit EventSystem::Raycast(engine::Vec2 position, int width, int height) {
  Hit hit;
  const std::vector<LaidOutElement> elements = LayOutInterface(width, height);
  // Last drawn first: a parent comes after its children, later siblings before earlier ones.
  for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
    if (!it->raycastable || !it->Holds(position)) continue;
    Button* button = it->object->GetComponent<Button>();
    if (button && button->enabled()) {
      // Set even when the button cannot be pressed: the search goes on, but the touch counts as
      // the interface's whether or not a button turns up beneath.
      hit.overInterface = true;
      if (button->interactable() && it->interactable) {
        hit.button = button;
        return hit;
      }
    }
    // Tested after the element's own button, and children come earlier in this order, so a
    // blocking panel does not shut out the buttons on it.
    if (it->blocksPointer) {
      hit.overInterface = true;
      return hit;
    }
  }
  return hit;
}

EventSystem::Hit EventSystem::Raycast(engine::Vec2 position) {
  return Raycast(position, engine::Screen::width(), engine::Screen::height());
}

void EventSystem::Process() {
  std::vector<int> taken;
  const std::vector<input::Touch> touches = input::Input::touches();  // listeners run in between
  for (const input::Touch& touch : touches) {
    if (touch.phase != input::TouchPhase::Began) {
      // Ids missing from this frame's touches are not copied, which is how lifted fingers leave
      // the list.
      if (Holds(Taken(), touch.fingerId)) taken.push_back(touch.fingerId);
      continue;
    }
    const Hit hit = Raycast(touch.position);
    if (hit.overInterface) taken.push_back(touch.fingerId);
    // A listener may load a scene or destroy the button: the Ref is checked at the press.
    if (Button* button = hit.button.get()) button->Click();
  }
  // Replaced only after the loop, because the carry-over test above needs the previous list
  // throughout.
  Taken() = std::move(taken);
}

bool EventSystem::ClickAt(engine::Vec2 position) {
  Button* button = Raycast(position).button.get();
  return button && button->Click();
}

bool EventSystem::TouchOverInterface(int fingerId) { return Holds(Taken(), fingerId); }

bool EventSystem::PointerOverInterface() {
  const auto& touches = input::Input::touches();
  return !touches.empty() && TouchOverInterface(touches.front().fingerId);
}

void EventSystem::Reset() { Taken().clear(); }

}  // namespace ui
