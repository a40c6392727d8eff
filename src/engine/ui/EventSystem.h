// Turns pointer and key input into taps, drags and typing on the interface, exactly as a
// finger would: the top-most graphic under the pointer is hit, and the nearest control
// above it in the hierarchy takes the press.
#pragma once

#include <deque>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"

namespace vorna {

class Component;
class GameObject;
class World;
class PointerTarget;

enum class Key { Back, Enter, Backspace, FrameTime };

class EventSystem {
public:
    explicit EventSystem(World& world);

    // Queued input, handled at the start of the next frame. Points in canvas units.
    void PointerDown(Vec2 p);
    void PointerMove(Vec2 p);
    void PointerUp(Vec2 p);
    void KeyPress(Key key);
    void TypeText(std::string text);

    // The object a tap at this point would hit now (null: nothing).
    GameObject* HitTest(Vec2 p) const;
    // The control that would take a press on `hit`.
    static Component* PressTargetOf(GameObject* hit);

    // Handles the queue; the world calls this before its updates.
    void Process();

    // Per-frame pointer state for game code (swipes, drags).
    bool pointerDown() const { return down_; }
    bool pointerPressedThisFrame() const { return pressedThisFrame_; }
    bool pointerReleasedThisFrame() const { return releasedThisFrame_; }
    bool backPressedThisFrame() const { return backThisFrame_; }
    bool frameTimeKeyPressedThisFrame() const { return frameTimeKeyThisFrame_; }
    Vec2 pointerPosition() const { return position_; }
    // Where the current (or just ended) press began, even when it ended in the same frame.
    Vec2 pointerPressPosition() const { return pressPosition_; }

    static EventSystem* current() { return current_; }

private:
    struct Event {
        enum Kind { Down, Move, Up, KeyEvent, Text } kind;
        Vec2 p;
        Key key = Key::Back;
        std::string text;
    };
    void HandleDown(Vec2 p);
    void HandleMove(Vec2 p);
    void HandleUp(Vec2 p);

    static inline EventSystem* current_ = nullptr;
    World& world_;
    std::deque<Event> queue_;
    bool down_ = false, pressedThisFrame_ = false, releasedThisFrame_ = false, backThisFrame_ = false;
    bool frameTimeKeyThisFrame_ = false;
    bool dragging_ = false;
    Vec2 position_, pressPosition_;
    Ref<Component> press_, drag_;
};

}  // namespace vorna
