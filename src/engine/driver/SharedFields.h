// Game-wide fields that scripts and the dump can read and set by name ("Params.levelCount",
// "PlayerStats.money"). The game registers them; the engine knows nothing of their meaning.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace vorna {

class SharedFields {
public:
    struct Field {
        std::string name;  // "Params.levelCount"
        std::function<nlohmann::json()> get;
        std::function<bool(const std::string&)> set;  // false: the text is not a valid value
    };
    static void Register(Field field);
    static const Field* Find(std::string_view name);
    static const std::vector<Field>& All();

    // Helpers for plain static variables.
    static void Int(std::string name, int* value);
    static void Float(std::string name, float* value);
    static void Bool(std::string name, bool* value);
    static void Text(std::string name, std::string* value);
};

}  // namespace vorna
