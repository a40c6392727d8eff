/*
 * Finds resource files on the search path and hands out sprites, text and decoded pixels. A
 * sprite's path goes through Locate to a file, PictureOf gives that file its shared Picture, and
 * Decode produces the pixels. Pictures and textures are remembered by weak pointers, so the caches
 * keep none of them alive. Located paths and slice hints depend on the roots, which is why
 * SetSearchPath drops both.
 */
#include "engine/assets/Resources.h"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <unordered_map>

#include "engine/assets/DataFolders.h"
#include "engine/assets/PictureDecoder.h"
#include "engine/assets/PictureSize.h"
#include "engine/core/Log.h"

namespace vorna {
namespace fs = std::filesystem;

namespace {
std::vector<fs::path>& Roots() {
    static std::vector<fs::path> roots;
    return roots;
}
std::set<std::string>& Warned() {
    static std::set<std::string> warned;
    return warned;
}
std::unordered_map<std::string, std::weak_ptr<const Texture>>& TextureCache() {
    static std::unordered_map<std::string, std::weak_ptr<const Texture>> cache;
    return cache;
}
std::unordered_map<std::string, std::weak_ptr<const Picture>>& Pictures() {
    static std::unordered_map<std::string, std::weak_ptr<const Picture>> pictures;
    return pictures;
}
std::unordered_map<std::string, std::optional<fs::path>>& LocateCache() {
    static std::unordered_map<std::string, std::optional<fs::path>> cache;
    return cache;
}

// A resource path names files below a root; nothing may climb out of it.
bool SafeRelative(std::string_view path) {
    // Backslashes are refused outright, as they separate folders on some platforms and not on
    // others. "images/../x" fails on its middle part, while "a..b" passes because parts are
    // compared whole.
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    for (const auto& part : fs::path(path))
        if (part == "..") return false;
    return true;
}
}  // namespace

namespace {
// Per-picture drawing hints, read once from the first sprites.json on the search path.
std::unordered_map<std::string, float>& SliceHints() {
    static std::unordered_map<std::string, float> hints;
    return hints;
}
bool g_hintsRead = false;

void ReadHints() {
    // Set before the attempt, so a missing or broken file is not tried again for each sprite;
    // SetSearchPath clears it.
    g_hintsRead = true;
    auto text = Resources::LoadText("sprites.json");
    if (!text) return;
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // and ends in the warning below.
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (!doc.is_object()) {
        Log::Warning("sprites.json is not a JSON object; no slice hints");
        return;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it->is_object() && it->contains("slice") && (*it)["slice"].is_number())
            SliceHints()[it.key()] = (*it)["slice"].get<float>();
}
}  // namespace

// The name becomes the sprite's path, so an empty name makes the sprite count as empty, and two
// sprites of one name compare equal whatever their pixels.
Sprite Sprite::FromTexture(std::string name, std::shared_ptr<const Texture> texture) {
    return Sprite(std::move(name), std::make_shared<const Picture>(std::move(texture)));
}

void Resources::SetSearchPath(std::vector<fs::path> roots) {
    Roots() = std::move(roots);
    LocateCache().clear();
    SliceHints().clear();
    g_hintsRead = false;
}

const std::vector<fs::path>& Resources::SearchPath() { return Roots(); }

std::vector<fs::path> Resources::DefaultSearchPath(const fs::path& assets) {
    std::vector<fs::path> roots;
    // The variable replaces the folder under HOME and does not add to it; set but empty, it counts
    // as unset. The order of the pushes is the order of precedence.
    if (const char* user = std::getenv("VORNA_USER_ASSETS"); user && *user) {
        roots.emplace_back(user);
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        roots.push_back(fs::path(home) / ".local/share/vorna/assets");
    }
    roots.push_back(assets);
    if (!BuiltInData().generated.empty()) roots.push_back(BuiltInData().generated);
    return roots;
}

std::optional<fs::path> Resources::Locate(std::string_view path, std::initializer_list<const char*> extensions) {
    if (!SafeRelative(path)) return std::nullopt;
    // The extensions belong to the key, as one path can name a picture and a sound:
    // "a|.wav|.ogg|.mp3" is a different entry from "a|.png|.jpg|.jpeg|.webp".
    std::string key(path);
    for (const char* e : extensions) key += std::string("|") + e;
    auto& cache = LocateCache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::optional<fs::path> found;
    std::error_code ec;
    // Roots are the outer loop, so a .webp in an earlier folder wins over a .png in a later one.
    for (const auto& root : Roots()) {
        for (const char* ext : extensions) {
            fs::path candidate = root / (std::string(path) + ext);
            if (fs::is_regular_file(candidate, ec)) {
                found = candidate;
                break;
            }
        }
        if (found) break;
    }
    // Misses are stored as well. A file added later stays unfound until SetSearchPath or
    // ClearCache empties the cache.
    cache.emplace(std::move(key), found);
    return found;
}

Sprite Resources::TryLoadSprite(std::string_view path) {
    auto file = Locate(path, {".png", ".jpg", ".jpeg", ".webp"});
    if (!file) return {};
    if (!g_hintsRead) ReadHints();
    // The file is not decoded here, so a damaged picture still gives a non-empty sprite. Hints are
    // looked up by the path as asked for, without the extension.
    Sprite s(std::string(path), PictureOf(*file));
    if (auto it = SliceHints().find(std::string(path)); it != SliceHints().end()) s.SetSliceBorder(it->second);
    return s;
}

Sprite Resources::LoadSprite(std::string_view path) {
    Sprite s = TryLoadSprite(path);
    // The path is entered only when the sprite is empty, and insert reports true only the first
    // time. LoadText shares the set, so a path missing for both is warned about once.
    if (s.empty() && Warned().insert(std::string(path)).second)
        Log::Warning("Resource not found: " + std::string(path));
    return s;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    auto file = Locate(path, {"", ".csv", ".txt", ".json"});
    if (!file) {
        if (Warned().insert(std::string(path)).second) Log::Warning("Resource not found: " + std::string(path));
        return std::nullopt;
    }
    std::ifstream in(*file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    // A byte-order mark is not part of the first header name.
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    return text;
}

std::optional<fs::path> Resources::LocateAudio(std::string_view path) { return Locate(path, {".wav", ".ogg", ".mp3"}); }

std::shared_ptr<const Picture> Resources::PictureOf(const fs::path& file) {
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    auto& pictures = Pictures();
    // Swept before the slot is taken: a new slot is an expired pointer until it is filled, and
    // sweeping afterwards would erase it from under the reference. Pictures still in use stay, so
    // the map may grow past 256.
    if (pictures.size() > 256) std::erase_if(pictures, [](const auto& e) { return e.second.expired(); });
    std::weak_ptr<const Picture>& slot = pictures[file.string()];
    if (auto live = slot.lock()) return live;
    auto made = std::make_shared<const Picture>(file);
    slot = made;
    return made;
}

namespace {
// Our own files are read whole; anything this large is not a picture of ours.
constexpr std::uintmax_t kMaxPictureFile = 256u << 20;

std::optional<std::string> ReadWhole(const fs::path& file, std::string* why) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec) {
        *why = ec.message();
        return std::nullopt;
    }
    if (size > kMaxPictureFile) {
        *why = "the file is too large";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    // A read that comes up short fails, so a file that shrank since its size was taken is refused
    // and not padded with zeros.
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        *why = "the file cannot be read";
        return std::nullopt;
    }
    return bytes;
}
}  // namespace

std::shared_ptr<const Texture> Resources::Decode(const fs::path& file) {
    static std::mutex mutex;
    // Held through the decoding, so two threads wanting one file decode it once and the second
    // gets the first one's pixels. Different files wait for each other too.
    std::lock_guard lock(mutex);
    auto& cache = TextureCache();
    const std::string key = file.string();
    if (auto it = cache.find(key); it != cache.end())
        if (auto live = it->second.lock()) return live;
    std::string why;
    std::shared_ptr<const Texture> tex;
    if (const std::optional<std::string> bytes = ReadWhole(file, &why)) tex = DecodePicture(*bytes, &why);
    // Failures are not cached: each further call reads the file again and warns again.
    if (!tex) {
        Log::Warning("Picture could not be read: " + key + " (" + why + ")");
        return nullptr;
    }
    cache[key] = tex;
    return tex;
}

std::shared_ptr<const Texture> Resources::DecodeDownloaded(std::string_view bytes, int maxSide) {
    // The header's size is checked before decoding, so a small file cannot claim a huge picture.
    const std::optional<PictureSize> size = PictureSizeOf(bytes);
    // PictureSizeOf knows only PNG and JPEG, so a WebP download stops here even though
    // DecodePicture could read it. With maxSide 1024, a header saying 2000 x 500 is refused.
    if (!size || size->width < 1 || size->height < 1 || size->width > maxSide || size->height > maxSide) return nullptr;
    auto tex = DecodePicture(bytes, nullptr, maxSide);
    // The header was read by two separate parsers, and a picture on which they disagree is turned
    // down.
    if (!tex || tex->width != size->width || tex->height != size->height) return nullptr;
    return tex;
}

void Resources::ClearCache() {
    // Sprites in use keep their pictures, but the next load of the same file makes a second
    // Picture beside the old one. The search path and slice hints stay.
    TextureCache().clear();
    Pictures().clear();
    LocateCache().clear();
    Warned().clear();
}

}  // namespace vorna
