// A one-line text entry with a character limit; keys reach the focused field.
#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace vorna {

class InputField : public Selectable {
    VORNA_COMPONENT(InputField)
public:
    std::string text;
    int characterLimit = 0;  // 0: no limit; counted in characters, not bytes
    Ref<Text> textComponent;
    Ref<GameObject> placeholder;  // shown while the text is empty
    ControlEvent onValueChanged;
    ControlEvent onEndEdit;

    void Start() override { Refresh(); }
    void SetText(std::string_view value, bool notify = true);
    // Typed characters (UTF-8), cut at the character limit.
    void Type(std::string_view characters);
    void Backspace();
    void EndEdit();
    bool focused() const { return focused_; }
    void OnPointerClick(const PointerEvent&) override;
    void OnDisable() override;

    static InputField* Focused();

private:
    void Refresh();
    bool focused_ = false;
};

// Number of characters in UTF-8 text.
std::size_t Utf8Length(std::string_view s);

}  // namespace vorna
