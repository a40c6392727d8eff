/*
 * Copies one card's data into the widgets of a view, where an unset reference leaves that part of
 * the screen as it was.
 */
#include "services/HouseAdCard.h"

#include "engine/locale/Localization.h"

namespace vorna {

VORNA_REGISTER(HouseAdCardView, Component) {
    t.Field("title", &HouseAdCardView::title)
        .Field("line", &HouseAdCardView::line)
        .Field("icon", &HouseAdCardView::icon)
        .Field("badge", &HouseAdCardView::badge)
        .Field("picture", &HouseAdCardView::picture);
}

void HouseAdCardView::Put(const HouseAdCard& card) const {
    // title holds a phrase key, resolved at the time of the call and not kept for later.
    if (Text* t = title.get()) t->text = Localization::Get(card.title);
    if (Text* t = line.get()) t->text = Localization::Get(card.line);
    if (Image* i = icon.get()) i->sprite = card.icon;
    if (Image* i = badge.get()) i->color = card.color;
    if (Image* i = picture.get()) i->sprite = card.picture;
}

}  // namespace vorna
