// Contact sheets: many generated pictures tiled on one, to review a family at a glance.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace gen {

// "1-48", "3,7,10-12": the ids of the files to keep; nothing when the text is not such a list.
std::optional<std::set<int>> ParseIdList(const std::string& text);
// The id of a generated file: the number its name starts with ("17.jpg" -> 17).
std::optional<int> FileId(const std::string& path);
// Reads the PNG, JPEG and WebP files (others are skipped) and writes them as one picture,
// in the given order, `columns` wide; JPEG when out ends in .jpg, PNG otherwise.
bool WriteSheet(const std::string& out, const std::vector<std::string>& files, int columns, int thumbWidth);

}  // namespace gen
