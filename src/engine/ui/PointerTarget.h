// What a component implements to receive the pointer: presses, clicks and drags.
#pragma once

#include "engine/core/Math.h"

namespace vorna {

struct PointerEvent {
    Vec2 position;       // canvas units
    Vec2 pressPosition;  // where the press began
    Vec2 delta;          // movement since the last event
};

class PointerTarget {
public:
    virtual ~PointerTarget() = default;
    virtual bool WantsPress() const { return false; }
    virtual bool WantsDrag() const { return false; }
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}
};

}  // namespace vorna
