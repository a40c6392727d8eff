// Builds scenes from their data files (assets/scenes/<name>.json): objects, layout,
// components and their fields, references by path, control bindings and prefabs.
// A broken file is refused with a message naming the file and the object path.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/GameObject.h"

namespace vorna {

class SceneLoader {
public:
    // The scene "scenes/<name>" from the resource search path.
    static bool Build(std::string_view name, std::vector<std::unique_ptr<GameObject>>& roots, std::string& error);
    static bool BuildFromJson(const nlohmann::json& doc, const std::string& file,
                              std::vector<std::unique_ptr<GameObject>>& roots, std::string& error);
    // The same for a document already shared: the objects point into it instead of copying.
    static bool BuildShared(std::shared_ptr<const nlohmann::json> doc, const std::string& file,
                            std::vector<std::unique_ptr<GameObject>>& roots, std::string& error);
    // Whether the scene's data file is on the resource search path.
    static bool Exists(std::string_view name);
    // A copy of an object built from the data it was loaded from (effect templates).
    static std::unique_ptr<GameObject> Instantiate(const GameObject& original, std::string& error);
};

}  // namespace vorna
