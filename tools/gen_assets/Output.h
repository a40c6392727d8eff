// Writing the generated files: PNG through libpng, JPEG through libjpeg, WebP through
// libwebp, 16-bit PCM WAV by hand.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Canvas.h"

namespace gen {

// Level 3 keeps a full run fast; the files are rebuilt on every clean build anyway.
bool WritePng(const std::string& path, const Canvas& canvas, bool withAlpha, int level = 3);
// For opaque pictures: a fraction of the PNG's size. The canvas's alpha is dropped.
bool WriteJpeg(const std::string& path, const Canvas& canvas, int quality = 82);
// Lossy WebP, a third of the JPEG's size at the same look; the car pictures, which are
// most of the download. The canvas's alpha is dropped.
bool WriteWebp(const std::string& path, const Canvas& canvas, float quality = 70);
bool WriteWav(const std::string& path, const std::vector<float>& samples, int rate);
// Creates the parent folders of path.
bool MakeParents(const std::string& path);

}  // namespace gen
