/*
 * Keeps one table of phrases with a text for each language and answers lookups in the chosen one.
 * Load fills the table and SetLanguage picks the index, in either order, because every row has one
 * slot per entry of Languages(), whatever columns the CSV had. Both work on the State behind S(),
 * which Get reads.
 */
#include "engine/locale/Localization.h"

#include <set>
#include <unordered_map>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/io/CsvReader.h"

namespace vorna {
namespace {
struct State {
    // phrase -> one text per language (empty: not translated)
    std::unordered_map<std::string, std::vector<std::string>> phrases;
    std::string language = "English";
    std::size_t column = 0;
    std::set<std::string> warned;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

const std::vector<std::string>& Localization::Languages() {
    static const std::vector<std::string> langs = {"English", "Russian",    "German",   "Italian",
                                                   "Spanish", "Portuguese", "Japanese", "French"};
    return langs;
}

bool Localization::Load(std::string_view csv, std::string* error) {
    auto records = ParseCsv(csv);
    // The check comes before phrases.clear(), so a refused table leaves the phrases loaded earlier
    // in place.
    if (records.empty() || records[0].empty() || records[0][0] != "key") {
        if (error) *error = "the phrases table must start with a header key,English,...";
        return false;
    }
    // Columns by header name, so a table may order or omit languages.
    std::vector<int> columnOf(Languages().size(), -1);
    // With the header key,German,English, columnOf becomes 2 for English and 1 for German; the
    // other languages stay at -1 and their texts empty. Unknown headers are ignored.
    for (std::size_t c = 1; c < records[0].size(); ++c)
        for (std::size_t l = 0; l < Languages().size(); ++l)
            if (records[0][c] == Languages()[l]) columnOf[l] = static_cast<int>(c);
    auto& s = S();
    s.phrases.clear();
    for (std::size_t r = 1; r < records.size(); ++r) {
        const auto& rec = records[r];
        if (rec.empty() || rec[0].empty()) continue;
        std::vector<std::string> texts(Languages().size());
        for (std::size_t l = 0; l < Languages().size(); ++l) {
            const int c = columnOf[l];
            if (c >= 0 && static_cast<std::size_t>(c) < rec.size()) texts[l] = rec[static_cast<std::size_t>(c)];
        }
        // A key that occurs twice keeps its last row.
        s.phrases[rec[0]] = std::move(texts);
    }
    return true;
}

bool Localization::LoadResource(std::string_view path) {
    auto text = Resources::LoadText(path);
    if (!text) return false;
    std::string error;
    if (!Load(*text, &error)) {
        Log::Error(std::string(path) + ": " + error);
        return false;
    }
    return true;
}

void Localization::SetLanguage(std::string_view language) {
    auto& s = S();
    for (std::size_t l = 0; l < Languages().size(); ++l)
        if (Languages()[l] == language) {
            s.language = Languages()[l];
            // An index into Languages(), not a CSV column, so a later Load with another column
            // order does not upset it.
            s.column = l;
            return;
        }
    Log::Warning("Unknown language " + std::string(language) + ", using English");
    s.language = "English";
    s.column = 0;
}

const std::string& Localization::language() { return S().language; }

std::string Localization::Get(std::string_view phrase) {
    auto& s = S();
    auto it = s.phrases.find(std::string(phrase));
    if (it != s.phrases.end()) {
        if (!it->second[s.column].empty()) return it->second[s.column];
        // Slot 0 is English, so that language must stay first in Languages().
        if (!it->second[0].empty()) return it->second[0];
    }
    // insert reports true only for a new phrase. The set is not split by language, so a phrase
    // warned about in German stays silent in French until Clear.
    if (s.warned.insert(std::string(phrase)).second)
        Log::Warning("Missing translation of \"" + std::string(phrase) + "\" in " + s.language);
    return std::string(phrase);
}

bool Localization::Has(std::string_view phrase) { return S().phrases.count(std::string(phrase)) != 0; }

// The chosen language stays as it is.
void Localization::Clear() {
    S().phrases.clear();
    S().warned.clear();
}

}  // namespace vorna
