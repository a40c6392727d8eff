/*
 * Edits UTF-8 text by whole characters and tracks which field has the focus. Type and Backspace
 * build the new text and hand it to SetText, which cuts it to the limit, updates the visuals and
 * reports a change. g_focused and focused_ are set together on a click and cleared together in
 * EndEdit.
 */
#include "engine/ui/InputField.h"

namespace vorna {
namespace {
Ref<InputField> g_focused;

std::size_t Utf8Next(std::string_view s, std::size_t i) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    return i;
}
}  // namespace

std::size_t Utf8Length(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); i = Utf8Next(s, i)) ++n;
    return n;
}

VORNA_REGISTER(InputField, Selectable) {
    t.Field("text", &InputField::text)
        .Field("characterLimit", &InputField::characterLimit)
        .Field("textComponent", &InputField::textComponent)
        .Field("placeholder", &InputField::placeholder)
        .Field("onValueChanged", &InputField::onValueChanged)
        .Field("onEndEdit", &InputField::onEndEdit);
}

InputField* InputField::Focused() { return g_focused.get(); }

void InputField::SetText(std::string_view value, bool notify) {
    // Built apart from `text`, because Backspace passes a view into `text` itself. With a limit of
    // 3, "héllo" becomes "hél", which is 4 bytes.
    std::string cut;
    std::size_t count = 0;
    for (std::size_t i = 0; i < value.size();) {
        if (characterLimit > 0 && count >= static_cast<std::size_t>(characterLimit)) break;
        const std::size_t next = Utf8Next(value, i);
        cut.append(value.substr(i, next - i));
        ++count;
        i = next;
    }
    const bool changed = cut != text;
    text = std::move(cut);
    Refresh();
    if (changed && notify) onValueChanged.Invoke();
}

void InputField::Type(std::string_view characters) {
    if (!IsInteractable()) return;
    std::string clean;
    // Drops control characters such as line breaks; bytes from 0x80 up pass, so multi-byte
    // characters stay whole.
    for (char c : characters)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) clean.push_back(c);
    SetText(text + clean);
}

void InputField::Backspace() {
    if (text.empty() || !IsInteractable()) return;
    // Steps back over continuation bytes to the lead byte: for "é" (C3 A9) both bytes go.
    std::size_t i = text.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
    SetText(std::string_view(text).substr(0, i));
}

void InputField::EndEdit() {
    if (!focused_) return;
    // Focus is cleared before the event, so a handler that calls EndEdit again returns at once.
    focused_ = false;
    if (g_focused.get() == this) g_focused.reset();
    onEndEdit.Invoke();
}

void InputField::OnPointerClick(const PointerEvent&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    if (InputField* other = g_focused.get(); other && other != this) other->EndEdit();
    focused_ = true;
    g_focused = this;
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    if (focused_) EndEdit();
}

void InputField::Refresh() {
    if (Text* t = textComponent.get()) t->text = text;
    if (GameObject* p = placeholder.get()) p->SetActive(text.empty());
}

}  // namespace vorna
