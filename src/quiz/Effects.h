// Placing a copy of an effect template in a quiz scene.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Object.h"

namespace vorna {

class GameObject;

// A copy of `templ` placed at the centre of `at` (or at the template's own place), turned
// by `euler` degrees, removed after `lifetime` seconds. Nothing happens without a template.
void PlaceEffect(const Ref<GameObject>& templ, const Ref<GameObject>& at, Vec3 euler, float lifetime);

}  // namespace vorna
