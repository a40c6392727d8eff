/*
 * Gives question builders random picks without repeats, tests for rows whose text columns are
 * whole numbers, and a car's photograph. The pool made by BrandRowsWithoutFirst holds positions in
 * its rows, not car ids; it can go to DrawDistinct once BrandCanFillFour accepts it.
 */
#include "quiz/four/CarDraws.h"

#include <charconv>
#include <set>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace vorna {

bool ParseWhole(const std::string& text, int& out) {
    if (text.empty()) return false;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // Parsing must also reach the end of the text: "300.5" stops at the point and is refused,
    // though out already holds 300. A number too large for int is refused through ec; "-5" passes.
    return ec == std::errc() && p == text.data() + text.size();
}

// The pool is a copy, so the caller's list stays whole. From {3, 5, 9}, position 1 draws 5 and
// leaves {3, 9} for the next pick.
std::vector<int> DrawDistinct(std::vector<int> pool, int count) {
    if (count < 0 || static_cast<int>(pool.size()) < count) return {};
    std::vector<int> drawn;
    for (int i = 0; i < count; ++i) {
        const int at = Random::Range(0, static_cast<int>(pool.size()));
        drawn.push_back(pool[static_cast<std::size_t>(at)]);
        pool.erase(pool.begin() + at);
    }
    return drawn;
}

bool AskableByYear(const CsvHpRow& row) {
    int v = 0;
    return ParseWhole(row.id, v) && ParseWhole(row.year, v);
}

bool AskableByPower(const CsvHpRow& row) {
    int v = 0;
    return AskableByYear(row) && ParseWhole(row.hp, v);
}

BrandList BrandRowsWithoutFirst(const std::string& brand) {
    BrandList list;
    list.rows = CsvHpManager::FindAll_brand(brand);
    // With no rows or just one the loop never runs, and the empty pool is then refused by
    // BrandCanFillFour.
    for (std::size_t i = 1; i < list.rows.size(); ++i)
        if (AskableByYear(*list.rows[i])) list.pool.push_back(static_cast<int>(i));
    return list;
}

bool BrandCanFillFour(const BrandList& list, const std::string& brand, const char* who) {
    if (list.pool.size() >= 4) return true;
    Log::Warning(std::string(who) + ": brand \"" + brand + "\" has " + std::to_string(list.pool.size()) +
                 " cars to offer besides its first, four are needed; drawing from all cars instead");
    return false;
}

void ShowCarPhoto(const Ref<Image>& image, const std::string& id) {
    Image* img = image.get();
    if (!img) return;
    const std::string path = "images/level_1/" + id;
    Sprite sprite = Resources::TryLoadSprite(path);
    if (sprite.empty()) {
        static std::set<std::string> warned;
        if (warned.insert(path).second) Log::Warning("No photograph at " + path + "; showing the placeholder");
        sprite = Resources::TryLoadSprite(kPhotoPlaceholder);
    }
    img->sprite = sprite;
}

}  // namespace vorna
