/*
 * Turns the opponents table into a list of names and a list of flags that share one index, looks
 * flags up with a fallback picture, and starts the connection check with an address and timeout
 * from the settings.
 */
#include "duel/Opponents.h"

#include "engine/core/Settings.h"
#include "engine/io/CsvReader.h"

namespace vorna::duel {
namespace {
constexpr const char* kWorldFlag = "images/flags/WW";
constexpr int kProbeTimeoutSeconds = 4;
}  // namespace

void LoadOpponents(const TextAsset& table, std::vector<std::string>& names, std::vector<Sprite>& flags) {
    if (!table.loaded) return;
    names.clear();
    flags.clear();
    const auto records = ParseCsv(table.text);
    // Record 0 is the header row, so record 1 becomes opponent 0.
    for (std::size_t r = 1; r < records.size(); ++r) {
        // A short row is left out of both lists, which keeps names[i] and flags[i] on the same
        // opponent.
        if (records[r].size() < 3) continue;
        names.push_back(records[r][1]);
        Sprite flag = Resources::TryLoadSprite("images/flags/" + records[r][2]);
        flags.push_back(flag ? flag : Resources::TryLoadSprite(kWorldFlag));
    }
}

Sprite FlagAt(const std::vector<Sprite>& flags, int i) {
    if (i >= 0 && i < static_cast<int>(flags.size()) && flags[static_cast<std::size_t>(i)])
        return flags[static_cast<std::size_t>(i)];
    return Resources::TryLoadSprite(kWorldFlag);
}

WebRequest::Id StartProbe(std::function<void(bool, const std::string&)> done) {
    const std::string url = Settings::Get("probeUrl");
    const double timeout = Settings::GetInt("probeTimeoutSeconds", kProbeTimeoutSeconds);
    return WebRequest::Get(url, timeout, [done = std::move(done)](const WebResult& r) { done(r.ok, r.error); });
}

}  // namespace vorna::duel
