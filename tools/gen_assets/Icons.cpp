/*
 * Turns the installed icon package into brand marks in two stages: Load reads the package's data
 * file once and keeps a title and colour per slug, and Find later joins that entry with path data
 * read from the mark's own SVG. Load must succeed before Find can return a mark, and every failure
 * comes back as false or nullopt.
 */
#include "Icons.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace gen {

namespace {

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool PlainSlug(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

}  // namespace

bool IconSet::Load(const std::string& packageDir) {
    // Cleared before the first return, so a failed reload keeps no marks of an earlier package.
    colors_.clear();
    dir_ = packageDir;
    auto text = ReadFile(packageDir + "/data/simple-icons.json");
    if (!text) return false;
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    // Older releases wrap the list in {"icons": [...]}.
    if (doc.is_object() && doc.contains("icons")) doc = doc["icons"];
    if (!doc.is_array()) return false;
    for (const auto& e : doc) {
        if (!e.is_object() || !e.contains("slug") || !e.contains("hex") || !e.contains("title")) continue;
        if (!e["slug"].is_string() || !e["hex"].is_string() || !e["title"].is_string()) continue;
        std::string slug = e["slug"], hex = e["hex"];
        if (!PlainSlug(slug) || hex.size() != 6) continue;
        char* end = nullptr;
        unsigned long rgb = std::strtoul(hex.c_str(), &end, 16);
        // strtoul stops at the first character it cannot read: "12G456" ends after two, so the
        // entry is skipped.
        if (end != hex.c_str() + 6) continue;
        colors_[slug] = {e["title"].get<std::string>(), Hex(static_cast<uint32_t>(rgb))};
    }
    return !colors_.empty();
}

std::optional<Icon> IconSet::Find(const std::string& slug) const {
    // The slug comes from a table: only plain names ever become a file name.
    if (!PlainSlug(slug)) return std::nullopt;
    auto it = colors_.find(slug);
    if (it == colors_.end()) return std::nullopt;
    auto svg = ReadFile(dir_ + "/icons/" + slug + ".svg");
    if (!svg) return std::nullopt;
    // One <path d="..."/> per file is the package's rule.
    size_t at = svg->find(" d=\"");
    if (at == std::string::npos) return std::nullopt;
    // Skips the four characters searched for; their leading space keeps an id attribute from
    // matching.
    at += 4;
    size_t end = svg->find('"', at);
    if (end == std::string::npos) return std::nullopt;
    return Icon{it->second.first, it->second.second, svg->substr(at, end - at)};
}

}  // namespace gen
