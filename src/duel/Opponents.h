// The opponents table (id, name, country) shared by the duel and the royale: their names
// and flags, numbered from 0 in table order.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/AssetFields.h"
#include "engine/assets/Resources.h"
#include "engine/net/WebRequest.h"

namespace vorna::duel {

// Fills both lists from the table; leaves them as the scene listed them when the table
// was not loaded.
void LoadOpponents(const TextAsset& table, std::vector<std::string>& names, std::vector<Sprite>& flags);

// The flag at `i`, or the world flag for a number outside the list.
Sprite FlagAt(const std::vector<Sprite>& flags, int i);

// The connection check before a match, against the build's probe address.
WebRequest::Id StartProbe(std::function<void(bool online, const std::string& why)> done);

}  // namespace vorna::duel
