// Larger text: every text grows where its box has room, and no text of any screen that
// fits at the normal size overflows its box with large text on, in any language.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/locale/Localization.h"
#include "engine/locale/LocalizedText.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextMeasure.h"
#include "engine/ui/Accessibility.h"
#include "support/GameHarness.h"

namespace vorna {
namespace {

bool Fits(const TextLayout& l, const TextStyle& st) {
    return l.height <= st.boxHeight && l.width <= st.boxWidth && !l.brokeWord;
}

// The style the renderer gives a text at one pixel per layout unit.
TextStyle StyleOf(const Text& t) {
    TextStyle st;
    st.pixelSize = t.fontSize;
    st.minPixelSize = t.bestFit ? t.minSize : 0;
    st.bold = t.bold;
    st.wrap = t.wrap;
    st.lineSpacing = t.lineSpacing;
    st.align = t.alignment;
    const Vec2 size = t.rect().rect().Size();
    st.boxWidth = static_cast<int>(std::lround(size.x));
    st.boxHeight = static_cast<int>(std::lround(size.y));
    return st;
}

FontLibrary& Fonts() {
    static FontLibrary* fonts = new FontLibrary();
    return *fonts;
}

TEST(LargeText, GrowsWhereThereIsRoomAndNeverBelowTheNormalSize) {
    test::GameHarness h;  // a profile, so the switch is a stored key
    struct Case {
        const char* what;
        const char* text;
        int width, height, fontSize, minSize;  // minSize 0: no best fit
        int expectSize;                        // with large text on
    };
    const Case cases[] = {
        {"room to grow", "SOUND", 600, 120, 40, 0, 50},
        {"best fit grows up to what fits", "ESATTO", 1000, 100, 60, 20, 75},
        // At 40 it fills its box; larger would not fit, so it stays at 40, not smaller.
        {"no room: stays at its normal size", "WENIGER BEWEGUNG", 0, 60, 40, 0, 40},
        {"too long already: unchanged", "AUSGESCHIEDEN AUSGESCHIEDEN", 200, 50, 40, 0, 40},
    };
    for (const Case& c : cases) {
        TextStyle st;
        st.pixelSize = c.fontSize;
        st.minPixelSize = c.minSize;
        st.wrap = false;
        st.boxHeight = c.height;
        st.boxWidth = c.width;
        if (c.width == 0) {  // exactly as wide as the text at its normal size
            TextStyle probe = st;
            probe.boxWidth = 100000;
            st.boxWidth = LayOutText(Fonts(), DecodeUtf8(c.text), probe).width;
        }
        const TextLayout normal = LayOutText(Fonts(), DecodeUtf8(c.text), st);
        Prefs::SetInt(Accessibility::kLargeTextKey, 1);
        TextStyle large = st;
        Accessibility::ScaleText(large);
        const TextLayout grown = LayOutText(Fonts(), DecodeUtf8(c.text), large);
        Prefs::SetInt(Accessibility::kLargeTextKey, 0);
        EXPECT_EQ(grown.pixelSize, c.expectSize) << c.what;
        EXPECT_GE(grown.pixelSize, normal.pixelSize) << c.what;
        if (Fits(normal, st)) {
            EXPECT_TRUE(Fits(grown, large)) << c.what;
        }
    }
}

// Every scene, every language: each text (popups and hidden panels included, translated
// as they will be) that fits its box at the normal size still fits with large text, and
// most texts do grow.
TEST(LargeText, EveryScreenStillFitsInEveryLanguage) {
    test::GameHarness h;
    std::vector<std::string> scenes;
    for (const auto& e : std::filesystem::directory_iterator(std::string(VORNA_SOURCE_ASSETS) + "/scenes"))
        if (e.path().extension() == ".json") scenes.push_back(e.path().stem().string());
    std::sort(scenes.begin(), scenes.end());
    ASSERT_GE(scenes.size(), 10u);
    Prefs::SetInt(Accessibility::kLargeTextKey, 1);
    int grew = 0, checked = 0;
    for (const std::string& language : Localization::Languages()) {
        Localization::SetLanguage(language);
        for (const std::string& scene : scenes) {
            if (!h.Load(scene)) continue;
            h.Frames(2);
            h.world().ForEachObject([&](GameObject& o) {
                auto* t = o.GetComponent<Text>();
                if (!t) return;
                std::string text = t->text;
                if (auto* l = o.GetComponent<LocalizedText>(); l && !l->phrase.empty() && !o.activeInHierarchy())
                    text = Localization::Get(l->phrase);
                if (text.empty()) return;
                const std::u32string u = DecodeUtf8(text);
                const TextStyle st = StyleOf(*t);
                if (st.boxWidth <= 0 || st.boxHeight <= 0) return;
                TextStyle large = st;
                Accessibility::ScaleText(large);
                const TextLayout normal = LayOutText(Fonts(), u, st);
                const TextLayout grown = LayOutText(Fonts(), u, large);
                ++checked;
                if (grown.pixelSize > normal.pixelSize) ++grew;
                if (Fits(normal, st)) {
                    EXPECT_TRUE(Fits(grown, large))
                        << language << " " << scene << " " << o.Path() << " \"" << text << "\" at " << grown.pixelSize;
                }
                EXPECT_GE(grown.pixelSize, normal.pixelSize) << language << " " << scene << " " << o.Path();
            });
        }
    }
    Prefs::SetInt(Accessibility::kLargeTextKey, 0);
    Localization::SetLanguage("English");
    EXPECT_GT(checked, 1000);
    EXPECT_GT(grew, checked / 3) << "large text should make most texts larger";
}

// What the layouts that follow their text measure is the larger text.
TEST(LargeText, MeasuredWidthFollowsTheLargerText) {
    test::GameHarness h;
    ASSERT_TRUE(h.Load("Main_menu"));
    h.Frames(2);
    Text* label = h.Get<Text>("Canvas/Menu/Settings/Sheet/SoundRow/Label");
    ASSERT_NE(label, nullptr);
    const float normal = MeasureTextWidth(*label);
    Prefs::SetInt(Accessibility::kLargeTextKey, 1);
    const float large = MeasureTextWidth(*label);
    Prefs::SetInt(Accessibility::kLargeTextKey, 0);
    EXPECT_GT(large, normal * 1.15f);
}

}  // namespace
}  // namespace vorna
