/*
 * Queues raw input and turns it into control callbacks once per frame, in arrival order. A press
 * looks up two controls, one for the press and one for dragging, and holds both until release.
 * Moves past the threshold start a drag, which can take the press away from the first control; a
 * release ends both and may click. Key and text events go to the focused input field.
 */
#include "engine/ui/EventSystem.h"

#include <cmath>

#include "engine/scene/World.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerTarget.h"
#include "engine/ui/UiTree.h"

namespace vorna {
namespace {
// Measured in a straight line from the press point: a move of (9, 7) is about 11.4 and stays a
// press, (9, 8) is about 12.04 and drags.
constexpr float kDragThreshold = 12;  // canvas units a finger moves before it drags

PointerTarget* AsTarget(Component* c) { return c ? dynamic_cast<PointerTarget*>(c) : nullptr; }

// Climbs from the hit object to the root and returns the first enabled component that wants this
// kind of input, so a label inside a button leads to the button.
Component* NearestTarget(GameObject* hit, bool drag) {
    for (GameObject* o = hit; o; o = o->parent())
        for (auto& c : o->components()) {
            auto* t = dynamic_cast<PointerTarget*>(c.get());
            if (t && c->enabled() && (drag ? t->WantsDrag() : t->WantsPress())) return c.get();
        }
    return nullptr;
}
}  // namespace

EventSystem::EventSystem(World& world) : world_(world) {
    current_ = this;
    world_.AddEarlyHook([this] { Process(); });
}

// The key is a filler in pointer and text events; Process reads it only for KeyEvent.
void EventSystem::PointerDown(Vec2 p) { queue_.push_back({Event::Down, p, Key::Back, {}}); }
void EventSystem::PointerMove(Vec2 p) { queue_.push_back({Event::Move, p, Key::Back, {}}); }
void EventSystem::PointerUp(Vec2 p) { queue_.push_back({Event::Up, p, Key::Back, {}}); }
void EventSystem::KeyPress(Key key) { queue_.push_back({Event::KeyEvent, {}, key, {}}); }
void EventSystem::TypeText(std::string text) { queue_.push_back({Event::Text, {}, Key::Back, std::move(text)}); }

GameObject* EventSystem::HitTest(Vec2 p) const { return UiTree::HitTest(UiTree::Build(world_), p); }

Component* EventSystem::PressTargetOf(GameObject* hit) { return NearestTarget(hit, false); }

void EventSystem::Process() {
    // These flags last one frame. A quick tap whose down and up arrive together sets both pressed
    // and released, though down_ is already false again.
    pressedThisFrame_ = releasedThisFrame_ = backThisFrame_ = frameTimeKeyThisFrame_ = false;
    while (!queue_.empty()) {
        // Taken off the queue before it is handled, so a callback may queue more input; that is
        // handled in this same loop.
        Event e = std::move(queue_.front());
        queue_.pop_front();
        switch (e.kind) {
            case Event::Down:
                HandleDown(e.p);
                break;
            case Event::Move:
                HandleMove(e.p);
                break;
            case Event::Up:
                HandleUp(e.p);
                break;
            case Event::KeyEvent:
                if (e.key == Key::Back) backThisFrame_ = true;
                if (e.key == Key::FrameTime) frameTimeKeyThisFrame_ = true;
                if (InputField* f = InputField::Focused()) {
                    if (e.key == Key::Backspace) f->Backspace();
                    if (e.key == Key::Enter || e.key == Key::Back) f->EndEdit();
                }
                break;
            case Event::Text:
                if (InputField* f = InputField::Focused()) f->Type(e.text);
                break;
        }
    }
}

void EventSystem::HandleDown(Vec2 p) {
    down_ = true;
    pressedThisFrame_ = true;
    position_ = pressPosition_ = p;
    dragging_ = false;
    GameObject* hit = HitTest(p);
    // A press anywhere else ends typing, as on a phone.
    if (InputField* f = InputField::Focused(); f && (!hit || !hit->GetComponentInParent<InputField>())) f->EndEdit();
    // The two can differ: on a button inside a scrolling list, the button takes the press and the
    // list the drag.
    press_ = NearestTarget(hit, false);
    drag_ = NearestTarget(hit, true);
    const PointerEvent ev{p, p, {0, 0}};
    if (auto* t = AsTarget(press_.get())) t->OnPointerDown(ev);
}

void EventSystem::HandleMove(Vec2 p) {
    // Measured from the last known position, while the threshold below counts from the press
    // point, so slow small moves still add up to a drag.
    const Vec2 delta = p - position_;
    position_ = p;
    if (!down_) return;
    const PointerEvent ev{p, pressPosition_, delta};
    if (!dragging_) {
        const Vec2 moved = p - pressPosition_;
        if (std::hypot(moved.x, moved.y) < kDragThreshold || !drag_) return;
        dragging_ = true;
        // A drag that belongs to another control (the list behind a button) cancels the press.
        if (press_.get() != drag_.get()) {
            // The control sees its press end but gets no click, as press_ is empty by the time of
            // release.
            if (auto* t = AsTarget(press_.get())) t->OnPointerUp(ev);
            press_.reset();
        }
        if (auto* t = AsTarget(drag_.get())) t->OnBeginDrag(ev);
    }
    // The move that starts a drag also counts as its first step, so OnDrag follows OnBeginDrag at
    // once.
    if (auto* t = AsTarget(drag_.get())) t->OnDrag(ev);
}

void EventSystem::HandleUp(Vec2 p) {
    if (!down_) return;
    // A release at a new point is first played as a move, so a fast swipe without moves in between
    // can still start a drag. This may clear press_, which is why it is read afterwards.
    if (p.x != position_.x || p.y != position_.y) HandleMove(p);
    down_ = false;
    releasedThisFrame_ = true;
    const PointerEvent ev{p, pressPosition_, {0, 0}};
    Component* pressed = press_.get();
    if (auto* t = AsTarget(pressed)) {
        t->OnPointerUp(ev);
        // A click needs the release over the control that was pressed.
        if (NearestTarget(HitTest(p), false) == pressed && pressed->isActiveAndEnabled()) t->OnPointerClick(ev);
    }
    // When one control holds both press and drag, it hears the pointer go up, then perhaps a
    // click, and the end of the drag last.
    if (dragging_)
        if (auto* t = AsTarget(drag_.get())) t->OnEndDrag(ev);
    dragging_ = false;
    press_.reset();
    drag_.reset();
}

}  // namespace vorna
