// Any text as a scene file: refused with a message or built, never a crash, a hang or an
// abort. Prefabs come from the game's own data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/io/SceneLoader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vorna::Log::SetEcho(0);
    vorna::Resources::SetSearchPath({VORNA_TEST_FIXTURES "/demo", VORNA_SOURCE_ASSETS});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto doc = std::make_shared<nlohmann::json>(nlohmann::json::parse(
        reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size, nullptr, false));
    if (doc->is_discarded()) return 0;
    std::vector<std::unique_ptr<vorna::GameObject>> roots;
    std::string error;
    const bool built = vorna::SceneLoader::BuildShared(doc, "scenes/Fuzz.json", roots, error);
    if (!built && error.empty()) std::abort();  // a refusal always says why
    if (built && !roots.empty()) {
        auto copy = vorna::SceneLoader::Instantiate(*roots.front(), error);
        (void)copy;
    }
    vorna::Log::Clear();
    return 0;
}
