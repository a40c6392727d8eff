/*
 * Resolves the template and the place, then leaves the copying, turning and timed removal to the
 * engine's Effects.
 */
#include "quiz/Effects.h"

#include "engine/anim/Effects.h"

namespace vorna {

void PlaceEffect(const Ref<GameObject>& templ, const Ref<GameObject>& at, Vec3 euler, float lifetime) {
    const GameObject* t = templ.get();
    if (!t) return;
    const GameObject* place = at.get() ? at.get() : t;
    Effects::Spawn(*t, Effects::WorldPosition(*place), lifetime, euler);
}

}  // namespace vorna
