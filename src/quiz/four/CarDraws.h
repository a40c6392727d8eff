// Drawing the cars of a four-answer question: distinct draws from a pool, the rows that can
// be asked at all, the brand lists and the photograph with its placeholder.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "tables/CsvHpManager.h"

namespace vorna {

// A whole decimal number and nothing else ("300", not "300.5", " 300" or "").
bool ParseWhole(const std::string& text, int& out);

// `count` distinct values taken from `pool`, in draw order: each time a position is picked
// uniformly and its value removed. Fewer values than `count` gives an empty result.
std::vector<int> DrawDistinct(std::vector<int> pool, int count);

// A general-table row that can be asked: its id and year are whole numbers.
bool AskableByYear(const CsvHpRow& row);
// The same, with a whole-number power as well.
bool AskableByPower(const CsvHpRow& row);

// The rows of one brand in table order, for the draws that never offer the first of them.
struct BrandList {
    std::vector<const CsvHpRow*> rows;
    // Positions 1 .. n-1 whose rows can be asked; position 0 is never offered.
    std::vector<int> pool;
};
BrandList BrandRowsWithoutFirst(const std::string& brand);
// A brand that cannot fill four answers is refused with one log line naming it.
bool BrandCanFillFour(const BrandList& list, const std::string& brand, const char* who);

// Shows "images/level_1/<id>"; a missing photograph shows the generated placeholder and is
// logged once as a warning.
void ShowCarPhoto(const Ref<Image>& image, const std::string& id);
inline constexpr const char* kPhotoPlaceholder = "images/ui/photo_missing";

}  // namespace vorna
