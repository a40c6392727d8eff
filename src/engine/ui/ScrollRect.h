// A list moved by dragging its content; with a page size it settles on whole pages
// (the levels screen), moving there smoothly after the finger lifts.
#pragma once

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/PointerTarget.h"

namespace vorna {

class ScrollRect : public Component, public PointerTarget {
    VORNA_COMPONENT(ScrollRect)
public:
    Ref<GameObject> content;
    bool horizontal = true;
    bool vertical = false;
    // Paging: the content's local position settles on firstPage - k * pageSize, k < pageCount.
    float pageSize = 0;
    float firstPage = 0;
    int pageCount = 1;
    float settleSpeed = 12;  // how fast it moves to the page, per second
    // Free scrolling: the content may move between these local positions.
    Vec2 minPosition{-1e9f, -1e9f};
    Vec2 maxPosition{1e9f, 1e9f};
    ControlEvent onPageChanged;

    bool WantsDrag() const override { return true; }
    void OnBeginDrag(const PointerEvent&) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;
    void Update() override;

    int currentPage() const { return page_; }
    void GoToPage(int page, bool immediately = false);
    void NextPage() { GoToPage(page_ + 1); }
    void PreviousPage() { GoToPage(page_ - 1); }
    bool dragging() const { return dragging_; }

private:
    float PagePosition(int page) const { return firstPage - static_cast<float>(page) * pageSize; }
    int NearestPage(float position) const;
    bool dragging_ = false;
    bool settling_ = false;
    int page_ = 0;
    float velocity_ = 0;
};

}  // namespace vorna
