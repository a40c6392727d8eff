// The brand marks of the icon package installed beside the build (simple-icons, CC0):
// one single-path SVG per mark and a data file with each mark's colour.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "Canvas.h"

namespace gen {

struct Icon {
    std::string title;
    Color color;
    std::string d;  // the path data, in a 24 x 24 box
};

class IconSet {
public:
    // False when the package is missing or unreadable; the set is then empty.
    bool Load(const std::string& packageDir);
    // The mark by its name in the package (its file name without .svg).
    std::optional<Icon> Find(const std::string& slug) const;
    bool Empty() const { return colors_.empty(); }

private:
    std::string dir_;
    std::map<std::string, std::pair<std::string, Color>> colors_;  // slug -> title, colour
};

}  // namespace gen
