// Base of everything that lives in a scene, and the weak handle that reads empty once its
// object is gone. Handles carry a generation, so a reused slot never revives an old handle.
#pragma once

#include <cstdint>

namespace vorna {

struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 never names a live object
    bool operator==(const ObjectId&) const = default;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return id_; }
    static bool IsLive(ObjectId id);
    static std::uint32_t LiveCount();

private:
    ObjectId id_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : id_(p ? p->id() : ObjectId{}), ptr_(p) {}
    template <class U>
    Ref(const Ref<U>& o) : Ref(o.get()) {}

    T* get() const { return ptr_ && Object::IsLive(id_) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { *this = Ref(); }

private:
    ObjectId id_{};
    T* ptr_ = nullptr;
};

}  // namespace vorna
