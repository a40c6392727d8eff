// The house ads' cards: each advertises a mode of the game with its name and line (phrases),
// its icon on a coloured badge and, on the full-screen card, a picture. The cards are scene
// data; HouseAdCardView is the place on screen that shows one.
#pragma once

#include <string>

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vorna {

struct HouseAdCard {
    std::string title;
    std::string line;
    Sprite icon;
    Color color = Color::White();
    Sprite picture;

    static void Fields(StructFields<HouseAdCard>& f) {
        f.Field("title", &HouseAdCard::title)
            .Field("line", &HouseAdCard::line)
            .Field("icon", &HouseAdCard::icon)
            .Field("color", &HouseAdCard::color)
            .Field("picture", &HouseAdCard::picture);
    }
};

class HouseAdCardView : public Component {
    VORNA_COMPONENT(HouseAdCardView)
public:
    Ref<Text> title, line;
    Ref<Image> icon, badge, picture;

    // Puts the card in place, translated into the current language.
    void Put(const HouseAdCard& card) const;
};

}  // namespace vorna
