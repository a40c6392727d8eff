// The secret store as game code uses it (the account password): static calls on the store
// of the running game, attached by its owner. Without one, reads find nothing and writes
// fail.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/prefs/SecureStore.h"

namespace vorna {

class Secrets {
public:
    static void Attach(SecureStore* store) { store_ = store; }
    static std::optional<std::string> Get(std::string_view name) { return store_ ? store_->Get(name) : std::nullopt; }
    static bool Set(std::string_view name, std::string_view value) { return store_ && store_->Set(name, value); }
    static bool Erase(std::string_view name) { return store_ && store_->Erase(name); }

private:
    static inline SecureStore* store_ = nullptr;
};

}  // namespace vorna
