/*
 * Gives each object a slot index and a generation, which weak handles compare to learn whether
 * their object still exists. Construction reuses a freed slot or adds one, and destruction frees
 * it. The shared table has no locking.
 */
#include "engine/scene/Object.h"

#include <vector>

namespace vorna {
namespace {
struct Slots {
    std::vector<std::uint32_t> generation{0};  // slot 0 is never used
    std::vector<std::uint32_t> free;
    std::uint32_t live = 0;
};
Slots& slots() {
    static Slots s;
    return s;
}
}  // namespace

Object::Object() {
    auto& s = slots();
    if (!s.free.empty()) {
        id_.index = s.free.back();
        s.free.pop_back();
    } else {
        id_.index = static_cast<std::uint32_t>(s.generation.size());
        s.generation.push_back(0);
    }
    id_.generation = ++s.generation[id_.index];
    // Skips 0 on wrap-around, because 0 means no object.
    if (id_.generation == 0) id_.generation = ++s.generation[id_.index];
    ++s.live;
}

Object::~Object() {
    auto& s = slots();
    // A fresh slot goes from 1 to 2 here, so old ids stop matching.
    ++s.generation[id_.index];
    if (s.generation[id_.index] == 0) ++s.generation[id_.index];
    s.free.push_back(id_.index);
    --s.live;
}

bool Object::IsLive(ObjectId id) {
    const auto& s = slots();
    return id.generation != 0 && id.index < s.generation.size() && s.generation[id.index] == id.generation;
}

std::uint32_t Object::LiveCount() { return slots().live; }

}  // namespace vorna
