// Scene fields that name resources: a sprite or a text by resource path.
#pragma once

#include "engine/assets/Resources.h"
#include "engine/scene/TypeRegistry.h"

namespace vorna {

template <>
struct FieldCodec<Sprite> {
    static bool Read(Sprite& out, const Json& v, LoadContext& ctx, std::string& error);
};

template <>
struct FieldCodec<TextAsset> {
    static bool Read(TextAsset& out, const Json& v, LoadContext& ctx, std::string& error);
};

}  // namespace vorna
