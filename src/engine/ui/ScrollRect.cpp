/*
 * Moves the content with the finger and, when pageSize is above zero, slides it to a whole page
 * afterwards. A drag writes the content's position directly; its end picks a page and calls
 * GoToPage, which marks the content as settling, and Update then carries it there over the
 * following frames. The flags dragging_ and settling_ keep the finger and the slide from moving
 * the content at the same time.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"

namespace vorna {

VORNA_REGISTER(ScrollRect, Component) {
    t.Field("content", &ScrollRect::content)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("pageSize", &ScrollRect::pageSize)
        .Field("firstPage", &ScrollRect::firstPage)
        .Field("pageCount", &ScrollRect::pageCount)
        .Field("settleSpeed", &ScrollRect::settleSpeed)
        .Field("minPosition", &ScrollRect::minPosition)
        .Field("maxPosition", &ScrollRect::maxPosition)
        .Field("onPageChanged", &ScrollRect::onPageChanged);
    t.Op("NextPage", &ScrollRect::NextPage).Op("PreviousPage", &ScrollRect::PreviousPage);
}

int ScrollRect::NearestPage(float position) const {
    if (pageSize <= 0) return 0;
    // Positions fall as pages rise: with firstPage 0 and pageSize 1080, a position of -700 gives
    // 0.65, rounded to page 1.
    const int k = static_cast<int>(std::lround((firstPage - position) / pageSize));
    return std::clamp(k, 0, std::max(0, pageCount - 1));
}

void ScrollRect::OnBeginDrag(const PointerEvent&) {
    dragging_ = true;
    // Stops a slide in progress, so the finger takes over from where the content is now.
    settling_ = false;
    velocity_ = 0;
}

void ScrollRect::OnDrag(const PointerEvent& e) {
    GameObject* c = content.get();
    if (!c) return;
    // Finger movement in canvas units, taken into the list's own space.
    const Affine2 inv = gameObject()->rect().LocalToWorld().Inverse();
    // Subtracting the mapped origin removes the translation, leaving only the rotated and scaled
    // movement.
    const Vec2 d = inv.Apply(e.delta) - inv.Apply({0, 0});
    Vec3 p = c->rect().localPosition();
    if (horizontal) p.x = std::clamp(p.x + d.x, minPosition.x, maxPosition.x);
    if (vertical) p.y = std::clamp(p.y + d.y, minPosition.y, maxPosition.y);
    if (pageSize > 0 && horizontal) {
        // Allows half a page of overshoot at both ends: three pages of 1080 from 0 limit x to
        // -2700 up to 540.
        const float lo = PagePosition(std::max(0, pageCount - 1)) - pageSize * 0.5f;
        const float hi = PagePosition(0) + pageSize * 0.5f;
        p.x = std::clamp(p.x, lo, hi);
    }
    // Movement of the latest drag event, not a speed per second; OnEndDrag compares it with its
    // flick threshold.
    velocity_ = horizontal ? d.x : d.y;
    c->rect().SetLocalPosition(p);
}

void ScrollRect::OnEndDrag(const PointerEvent&) {
    dragging_ = false;
    GameObject* c = content.get();
    if (!c || pageSize <= 0) return;
    const float pos = c->rect().localPosition().x;
    int target = NearestPage(pos);
    // A flick moves one page even when it did not reach half-way.
    if (target == page_ && std::fabs(velocity_) > 8)
        target = std::clamp(page_ + (velocity_ < 0 ? 1 : -1), 0, std::max(0, pageCount - 1));
    GoToPage(target);
}

void ScrollRect::GoToPage(int page, bool immediately) {
    const int clamped = std::clamp(page, 0, std::max(0, pageCount - 1));
    const bool changed = clamped != page_;
    // The page changes before the content arrives, so onPageChanged handlers already read the new
    // currentPage while the slide is still ahead.
    page_ = clamped;
    settling_ = !immediately;
    if (immediately)
        if (GameObject* c = content.get()) {
            Vec3 p = c->rect().localPosition();
            p.x = PagePosition(page_);
            c->rect().SetLocalPosition(p);
        }
    if (changed) onPageChanged.Invoke();
}

void ScrollRect::Update() {
    GameObject* c = content.get();
    if (!c || !settling_ || dragging_ || pageSize <= 0) return;
    Vec3 p = c->rect().localPosition();
    const float target = PagePosition(page_);
    // The exponential makes the slide independent of frame rate: at speed 12 and 1/60 s a frame
    // covers about 18% of the remaining distance.
    const float step = 1 - std::exp(-settleSpeed * Time::deltaTime());
    p.x += (target - p.x) * step;
    // Settle on the exact page position, which readers of the position compare against.
    if (std::fabs(target - p.x) < 0.5f) {
        p.x = target;
        settling_ = false;
    }
    c->rect().SetLocalPosition(p);
}

}  // namespace vorna
