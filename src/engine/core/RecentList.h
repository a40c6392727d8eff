// The last entries of something that happens all game long (log lines, played sounds):
// bounded, so a long session does not grow without end, and counted from the start, so a
// reader that remembers where it stopped still finds what came after.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace vorna {

template <class T>
class RecentList {
public:
    explicit RecentList(std::size_t capacity) : capacity_(capacity < 2 ? 2 : capacity) {}

    void Add(T item) {
        // Dropping half at a time keeps adding cheap on average.
        if (items_.size() >= capacity_) {
            const std::size_t drop = capacity_ / 2;
            items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(drop));
            dropped_ += drop;
        }
        items_.push_back(std::move(item));
    }
    void Clear() {
        dropped_ += items_.size();
        items_.clear();
    }
    std::vector<T> Take() {
        dropped_ += items_.size();
        return std::exchange(items_, {});
    }

    const std::vector<T>& items() const { return items_; }
    std::size_t capacity() const { return capacity_; }
    // How many were ever added; a reader keeps this as its mark.
    std::size_t total() const { return dropped_ + items_.size(); }
    // Where in items() the entries after `mark` begin (0 when some were dropped since).
    std::size_t IndexAfter(std::size_t mark) const {
        if (mark <= dropped_) return 0;
        return mark - dropped_ < items_.size() ? mark - dropped_ : items_.size();
    }

private:
    std::size_t capacity_;
    std::size_t dropped_ = 0;
    std::vector<T> items_;
};

}  // namespace vorna
