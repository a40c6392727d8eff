/*
 * Copies PlayerStats::money into the object's Text every LateUpdate, and does nothing without a
 * Text.
 */
#include "ui/WalletText.h"

#include <string>

#include "engine/ui/Text.h"
#include "state/PlayerStats.h"

namespace vorna {

VORNA_REGISTER(WalletText, Component) {}

void WalletText::LateUpdate() {
    if (Text* t = gameObject()->GetComponent<Text>()) t->text = std::to_string(PlayerStats::money);
}

}  // namespace vorna
