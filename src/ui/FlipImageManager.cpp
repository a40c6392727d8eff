/*
 * Start makes one random choice, and each later FlipImage call may turn the picture again.
 */
#include "ui/FlipImageManager.h"

#include <cmath>

#include "engine/core/Random.h"

namespace vorna {

VORNA_REGISTER(FlipImageManager, Component) { t.Op("FlipImage", &FlipImageManager::FlipImage); }

void Mirror(GameObject& object) {
    Vec3& e = object.rect().localEulerAngles;
    // A second mirror undoes the first: 180 + 180 wraps to 0.
    e.y = std::fmod(e.y + 180.0f, 360.0f);
}

void FlipImageManager::Start() { FlipImage(); }

void FlipImageManager::FlipImage() {
    if (Random::LooksRange(0, 2) == 0) Mirror(*gameObject());
}

}  // namespace vorna
