/*
 * Keeps one process-wide list of named fields, with closures that read a value as JSON and set it
 * from text. The typed helpers wrap a pointer to a variable and pass it to Register; Find and All
 * read the same list. A helper's setter that returns false has left the variable as it was.
 */
#include "engine/driver/SharedFields.h"

#include <charconv>
#include <cmath>

namespace vorna {
namespace {
// Created on first use, so static initialisers elsewhere may register fields whatever order they
// run in.
std::vector<SharedFields::Field>& Fields() {
    static std::vector<SharedFields::Field> fields;
    return fields;
}
}  // namespace

void SharedFields::Register(Field field) {
    for (auto& f : Fields())
        if (f.name == field.name) {
            // A name registered again replaces its entry in place, so names stay unique and keep
            // their order.
            f = std::move(field);
            return;
        }
    Fields().push_back(std::move(field));
}

// The result points into the vector; registering a further name may move the entries and
// invalidate it.
const SharedFields::Field* SharedFields::Find(std::string_view name) {
    for (auto& f : Fields())
        if (f.name == name) return &f;
    return nullptr;
}

const std::vector<SharedFields::Field>& SharedFields::All() { return Fields(); }

void SharedFields::Int(std::string name, int* value) {
    Register({std::move(name), [value] { return nlohmann::json(*value); },
              [value](const std::string& s) {
                  int v = 0;
                  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
                  // The whole text must be the number: "12x" stops at x and is refused, as is an
                  // empty text.
                  if (ec != std::errc() || p != s.data() + s.size()) return false;
                  *value = v;
                  return true;
              }});
}

void SharedFields::Float(std::string name, float* value) {
    Register({std::move(name), [value] { return nlohmann::json(*value); },
              [value](const std::string& s) {
                  try {
                      std::size_t used = 0;
                      const float v = std::stof(s, &used);
                      // "1.5x" uses 3 of 4 characters and is refused; stof accepts "nan" and
                      // "inf", hence the isfinite test.
                      if (used != s.size() || !std::isfinite(v)) return false;
                      *value = v;
                      return true;
                  } catch (...) {
                      return false;
                  }
              }});
}

void SharedFields::Bool(std::string name, bool* value) {
    Register({std::move(name), [value] { return nlohmann::json(*value); },
              [value](const std::string& s) {
                  if (s == "true" || s == "1")
                      *value = true;
                  else if (s == "false" || s == "0")
                      *value = false;
                  else
                      return false;
                  return true;
              }});
}

void SharedFields::Text(std::string name, std::string* value) {
    Register({std::move(name), [value] { return nlohmann::json(*value); },
              [value](const std::string& s) {
                  *value = s;
                  return true;
              }});
}

}  // namespace vorna
