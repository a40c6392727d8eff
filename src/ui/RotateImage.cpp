/*
 * Mirrors its own object once at start, without any chance involved.
 */
#include "ui/RotateImage.h"

#include "ui/FlipImageManager.h"

namespace vorna {

VORNA_REGISTER(RotateImage, Component) {}

void RotateImage::Start() { Mirror(*gameObject()); }

}  // namespace vorna
