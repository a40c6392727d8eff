#include "engine/locale/LocalizedText.h"

#include "engine/locale/Localization.h"
#include "engine/ui/Text.h"

namespace vorna {

VORNA_REGISTER(LocalizedText, Component) {
    t.Field("phrase", &LocalizedText::phrase).Field("upperCase", &LocalizedText::upperCase);
    t.Op("Apply", &LocalizedText::Apply);
}

void LocalizedText::Apply() {
    Text* text = gameObject()->GetComponent<Text>();
    if (!text || phrase.empty()) return;
    // A text that code has written since the scene was built is left alone: an object
    // first shown later must not lose what a controller put there meanwhile.
    if (!text->text.empty() && text->text != phrase && text->text != applied_) return;
    std::string value = Localization::Get(phrase);
    // Upper case for Latin letters only; other scripts keep their own case.
    if (upperCase)
        for (char& c : value)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    text->text = value;
    applied_ = std::move(value);
}

}  // namespace vorna
