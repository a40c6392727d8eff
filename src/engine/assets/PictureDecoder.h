// Pictures from bytes: PNG, JPEG or WebP, told apart by their first bytes, never by a
// file name. Pixels come out RGBA8 with straight alpha.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/Picture.h"

namespace vorna {

enum class PictureKind { Png, Jpeg, WebP, Unknown };

PictureKind PictureKindOf(std::string_view bytes);

// Larger than any picture the game draws, small enough that the pixels of one cannot
// exhaust memory.
inline constexpr int kMaxPictureSide = 8192;

// Null, with the reason in *why (if given), for anything unreadable, cut short, or claiming more than
// `maxSide` pixels either way; the claim is checked before any pixels are allocated.
std::shared_ptr<Texture> DecodePicture(std::string_view bytes, std::string* why, int maxSide = kMaxPictureSide);

}  // namespace vorna
