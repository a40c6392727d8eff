#include "engine/assets/AssetFields.h"

namespace vorna {

bool FieldCodec<Sprite>::Read(Sprite& out, const Json& v, LoadContext&, std::string& error) {
    if (v.is_null()) {
        out = {};
        return true;
    }
    if (!v.is_string()) {
        error = "expected a sprite path";
        return false;
    }
    // A missing picture is not a broken scene: it shows nothing and is logged once.
    out = Resources::LoadSprite(v.get<std::string>());
    return true;
}

bool FieldCodec<TextAsset>::Read(TextAsset& out, const Json& v, LoadContext&, std::string& error) {
    if (!v.is_string()) {
        error = "expected a text resource path";
        return false;
    }
    out.path = v.get<std::string>();
    if (auto text = Resources::LoadText(out.path)) {
        out.text = std::move(*text);
        out.loaded = true;
    }
    return true;
}

}  // namespace vorna
