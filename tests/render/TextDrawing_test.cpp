// Text: every script of the game draws, characters come from the face that has them,
// lines wrap, align and shrink, and the size follows the frame's scale.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/render/TextLayout.h"
#include "fixtures/render/SceneKit.h"

namespace vorna {
namespace {

using scenekit::PixelAt;
using scenekit::Rgba;
using scenekit::Scene;

// Checks text at two levels. Some tests render a single label through RenderText and measure the
// lit pixels with FindInk; others call FontLibrary and LayOutText directly and inspect faces,
// glyphs and lines without drawing. Exact glyph shapes depend on the fonts, so the rendered checks
// use bounds, ratios and tolerances. The final tests cover UTF-8 decoding and the environment
// variable that redirects the font search.
constexpr Vec2 kCenter{540, 960};

// Where text was drawn: pixels of the frame that are not black.
struct Ink {
    int count = 0;
    // The starting values are inverted so that the first lit pixel replaces all four. With no ink
    // they stay that way, so check count before using them.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // frame pixels, inclusive
    Rgba brightest;
    // Both ends are inclusive, hence the + 1.
    int width() const { return count ? x1 - x0 + 1 : 0; }
    int height() const { return count ? y1 - y0 + 1 : 0; }
    // Every lit pixel weighs the same, however bright it is.
    double cx = 0, cy = 0;  // centroid
};

Ink FindInk(const Framebuffer& fb) {
    Ink ink;
    int best = -1;
    for (int y = 0; y < fb.height; ++y)
        for (int x = 0; x < fb.width; ++x) {
            const std::uint8_t* p =
                fb.rgba.data() +
                (static_cast<std::size_t>(y) * static_cast<std::size_t>(fb.width) + static_cast<std::size_t>(x)) * 4;
            const int sum = p[0] + p[1] + p[2];
            // An average below 8 per channel counts as background, so the faintest anti-aliased
            // fringe does not widen the box.
            if (sum < 24) continue;
            ++ink.count;
            ink.x0 = std::min(ink.x0, x);
            ink.x1 = std::max(ink.x1, x);
            ink.y0 = std::min(ink.y0, y);
            ink.y1 = std::max(ink.y1, y);
            ink.cx += x;
            ink.cy += y;
            // On a tie the first pixel in row order is kept; best starts at -1 so the first lit
            // pixel is taken.
            if (sum > best) {
                best = sum;
                ink.brightest = {p[0], p[1], p[2], p[3]};
            }
        }
    // Up to here cx and cy hold sums; the guard avoids dividing by zero on an empty frame.
    if (ink.count) {
        ink.cx /= ink.count;
        ink.cy /= ink.count;
    }
    return ink;
}

// Draws one label centred on the canvas. The height follows from the width at 16:9, so 540 gives
// 960 and 1080 gives 1920, both in the canvas's proportions.
Framebuffer RenderText(const std::string& text, Vec2 size, int fontSize, int frameWidth = 540,
                       const std::function<void(Text&)>& setup = {}) {
    Scene s;
    Text* t = s.AddText("Label", kCenter, size, text, fontSize);
    // Runs before Install and Render, so the caller's changes are in the frame.
    if (setup) setup(*t);
    s.Install();
    return s.Render(frameWidth, frameWidth * 16 / 9);
}

TEST(TextDrawing, EveryScriptDrawsInsideItsBox) {
    const char* texts[] = {"Which car is faster?", "Какая машина быстрее?", "どの車が速いですか？"};
    for (const char* text : texts) {
        const Framebuffer fb =
            RenderText(text, {1000, 200}, 60, 540, [](Text& t) { t.color = Color(1, 0.8f, 0.2f, 1); });
        const Ink ink = FindInk(fb);
        EXPECT_GT(ink.count, 400) << text;
        // The box spans frame pixels 20..520 x 430..530 at this scale.
        EXPECT_GE(ink.x0, 20) << text;
        EXPECT_LE(ink.x1, 520) << text;
        EXPECT_GE(ink.y0, 430) << text;
        EXPECT_LE(ink.y1, 530) << text;
        // The brightest pixel lies where a glyph covers it fully, so it shows the text colour
        // itself: 0.8 x 255 = 204 and 0.2 x 255 = 51.
        EXPECT_NEAR(ink.brightest.r, 255, 3) << text;
        EXPECT_NEAR(ink.brightest.g, 204, 3) << text;
        EXPECT_NEAR(ink.brightest.b, 51, 3) << text;
    }
}

TEST(TextDrawing, CharactersFallBackToTheFaceThatHasThem) {
    FontLibrary fonts;
    ASSERT_TRUE(fonts.Available(FontFace::Regular));
    ASSERT_TRUE(fonts.Available(FontFace::Japanese));
    struct Case {
        char32_t c;
        bool bold;
        FontFace face;
    };
    // Bold Japanese still resolves to the one Japanese face, whereas bold Cyrillic has a face of
    // its own.
    const Case cases[] = {
        {U'A', false, FontFace::Regular},   {U'Ж', false, FontFace::Regular},  {U'Ж', true, FontFace::Bold},
        {U'あ', false, FontFace::Japanese}, {U'車', true, FontFace::Japanese}, {U'ー', false, FontFace::Japanese},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fonts.FaceFor(c.c, c.bold), c.face) << static_cast<std::uint32_t>(c.c);
        const Glyph& g = fonts.GetGlyph(c.face, 40, c.bold, c.c);
        EXPECT_GT(g.bitmap->width, 0) << static_cast<std::uint32_t>(c.c);
        EXPECT_GT(g.advance, 0) << static_cast<std::uint32_t>(c.c);
    }
    // A mixed line sets each character in its own face.
    const TextLayout l = LayOutText(fonts, U"Car 車", {});
    ASSERT_EQ(l.lines.size(), 1u);
    // The space has a glyph as well, which puts the Japanese character at index 4.
    ASSERT_EQ(l.lines[0].glyphs.size(), 5u);
    EXPECT_EQ(l.lines[0].glyphs[0].face, FontFace::Regular);
    EXPECT_EQ(l.lines[0].glyphs[4].face, FontFace::Japanese);
}

// One face per file serves every size: asking for other sizes and the synthetic bold in
// between gives back exactly the glyphs and metrics a fresh library makes.
TEST(TextDrawing, SizesSwitchedOnOneFaceGiveTheSameGlyphs) {
    FontLibrary fresh, shared;
    ASSERT_TRUE(fresh.Available(FontFace::Japanese));
    // A reference into fresh, which is asked for no other glyph afterwards, so it stays a clean
    // standard for the comparisons below.
    const Glyph& want = fresh.GetGlyph(FontFace::Japanese, 33, false, U'車');
    const FontMetrics wantLine = fresh.LineMetrics(33, false);
    shared.GetGlyph(FontFace::Japanese, 80, true, U'車');
    shared.LineMetrics(12, false);
    shared.GetGlyph(FontFace::Japanese, 20, false, U'あ');
    // The first request for size 33 on this library, so the glyph is made after the size and bold
    // switches above, not before them.
    const Glyph& got = shared.GetGlyph(FontFace::Japanese, 33, false, U'車');
    EXPECT_EQ(got.advance, want.advance);
    EXPECT_EQ(got.left, want.left);
    EXPECT_EQ(got.top, want.top);
    EXPECT_EQ(got.bitmap->width, want.bitmap->width);
    EXPECT_EQ(got.bitmap->alpha, want.bitmap->alpha);
    const FontMetrics line = shared.LineMetrics(33, false);
    EXPECT_EQ(line.ascent, wantLine.ascent);
    EXPECT_EQ(line.lineSkip, wantLine.lineSkip);
    const Glyph& bold = shared.GetGlyph(FontFace::Japanese, 33, true, U'車');
    EXPECT_GT(bold.advance, 0);
    EXPECT_NE(bold.bitmap->alpha, want.bitmap->alpha) << "the bold is drawn bold";
}

TEST(TextDrawing, WrapsBetweenWordsOrBetweenJapaneseCharacters) {
    FontLibrary fonts;
    TextStyle st;
    st.pixelSize = 40;
    st.boxWidth = 300;
    st.boxHeight = 1000;
    st.align = TextAlign::UpperLeft;
    struct Case {
        std::u32string text;
        std::size_t minLines;
    };
    // Lower bounds only, since the exact number of lines depends on the fonts' advances.
    const Case cases[] = {
        {U"The quick brown fox jumps over the lazy dog", 3},
        {U"Съешь же ещё этих мягких французских булок", 3},
        {U"日本語の文章は単語の間に空白がありません。", 3},
    };
    for (const Case& c : cases) {
        const TextLayout l = LayOutText(fonts, c.text, st);
        EXPECT_GE(l.lines.size(), c.minLines);
        EXPECT_FALSE(l.brokeWord);
        std::u32string joined;
        for (const LaidLine& line : l.lines) {
            EXPECT_LE(line.width, st.boxWidth);
            // Fatal, because front() on an empty line would be undefined behaviour.
            ASSERT_FALSE(line.glyphs.empty());
            EXPECT_NE(line.glyphs.front().codepoint, U' ') << "a wrapped line starts with a space";
            EXPECT_NE(line.glyphs.front().codepoint, U'。') << "a line starts with a full stop";
            for (const LaidGlyph& g : line.glyphs) joined.push_back(g.codepoint);
        }
        // Nothing but the spaces at the breaks is lost.
        std::u32string expected = c.text, got = joined;
        // Spaces inside a line are kept and those at a break are dropped, so both sides are
        // compared without any.
        std::erase(expected, U' ');
        std::erase(got, U' ');
        EXPECT_EQ(got, expected);
    }
    // Explicit line ends and a word longer than the box.
    EXPECT_EQ(LayOutText(fonts, U"one\ntwo\n\nfour", st).lines.size(), 4u);
    // Nothing in the word allows a break, so it is cut to fit and the layout reports that through
    // brokeWord.
    const TextLayout longWord = LayOutText(fonts, U"Supercalifragilisticexpialidocious", st);
    EXPECT_GE(longWord.lines.size(), 2u);
    EXPECT_TRUE(longWord.brokeWord);
    st.wrap = false;
    EXPECT_EQ(LayOutText(fonts, U"The quick brown fox jumps over the lazy dog", st).lines.size(), 1u);
}

// Where each line after the first begins, as an index into the text without line ends.
std::vector<std::size_t> LineStarts(const TextLayout& l, std::u32string_view text) {
    std::vector<std::size_t> starts;
    std::size_t at = 0;
    for (std::size_t n = 0; n < l.lines.size(); ++n) {
        if (n > 0) {
            // Spaces dropped at the start of a wrapped line are skipped.
            while (at < text.size() && text[at] != l.lines[n].glyphs.front().codepoint) ++at;
            starts.push_back(at);
        }
        at += l.lines[n].glyphs.size();
    }
    return starts;
}

TEST(TextDrawing, LinesBreakBetweenWordsInEveryLanguageJapaneseIncluded) {
    FontLibrary fonts;
    struct Case {
        std::u32string text;
        std::vector<std::u32string> words;  // never cut inside
    };
    // The listed pieces also set where a break is allowed: "Sportwagen-" and "Klasse" are
    // separate, so a line may end after the hyphen, while a full stop listed with its word must
    // stay attached to it.
    const Case cases[] = {
        {U"次のレベルをプレイするには燃料が必要です。", {U"レベル", U"プレイ", U"燃料", U"必要", U"です。"}},
        {U"プレイヤーのレベルを選んでください。", {U"プレイヤー", U"レベル", U"さい。"}},
        {U"Съешь же ещё этих мягких французских булок", {U"Съешь", U"мягких", U"французских", U"булок"}},
        {U"Höchstgeschwindigkeit der Sportwagen-Klasse", {U"Höchstgeschwindigkeit", U"Sportwagen-", U"Klasse"}},
    };
    TextStyle st;
    st.pixelSize = 40;
    st.boxHeight = 4000;
    st.align = TextAlign::UpperLeft;
    for (const Case& c : cases) {
        // Every width from a few characters to one line: wherever the lines fall.
        for (st.boxWidth = 200; st.boxWidth <= 900; st.boxWidth += 20) {
            const TextLayout l = LayOutText(fonts, c.text, st);
            if (l.brokeWord) continue;  // a word wider than the box is cut, rightly
            // A line may start right at a word or right after it, but not between. In the first
            // text レベル begins at index 2 and has 3 characters, so starts 3 and 4 fail while 2 and
            // 5 pass. Searching again from at + 1 finds repeats of the word.
            for (const std::size_t start : LineStarts(l, c.text))
                for (const std::u32string& w : c.words)
                    for (std::size_t at = c.text.find(w); at != std::u32string::npos; at = c.text.find(w, at + 1))
                        EXPECT_FALSE(start > at && start < at + w.size())
                            << "width " << st.boxWidth << ": a line starts inside a word, at " << start;
        }
    }
}

TEST(TextDrawing, AlignmentPlacesTheTextInItsBox) {
    // Box: 800 x 600 canvas units about the centre; at 540 wide that is 400 x 300 pixels
    // from (70, 330).
    struct Case {
        TextAlign align;
        int column, row;  // 0 start, 1 middle, 2 end
    };
    const Case cases[] = {{TextAlign::UpperLeft, 0, 0},  {TextAlign::MiddleCenter, 1, 1},
                          {TextAlign::LowerRight, 2, 2}, {TextAlign::UpperRight, 2, 0},
                          {TextAlign::LowerLeft, 0, 2},  {TextAlign::MiddleLeft, 0, 1}};
    for (const Case& c : cases) {
        // The lambda captures the case by reference, which is fine because RenderText calls it
        // before returning.
        const Framebuffer fb = RenderText("Short", {800, 600}, 60, 540, [&](Text& t) { t.alignment = c.align; });
        const Ink ink = FindInk(fb);
        ASSERT_GT(ink.count, 0);
        const int expectX[3] = {70, 270, 470}, expectY[3] = {330, 480, 630};
        // Compares the side the text is aligned to: first lit column for start, centroid for
        // middle, last lit column for end. Rows work the same way.
        const double x = c.column == 0 ? ink.x0 : (c.column == 1 ? ink.cx : ink.x1);
        const double y = c.row == 0 ? ink.y0 : (c.row == 1 ? ink.cy : ink.y1);
        EXPECT_NEAR(x, expectX[c.column], 12) << static_cast<int>(c.align);
        // Ink does not touch the box edge exactly. "Short" has no descenders, for example, so at
        // the bottom it ends above the space the line keeps for them.
        EXPECT_NEAR(y, expectY[c.row], 14) << static_cast<int>(c.align);
    }
}

TEST(TextDrawing, BestFitShrinksUntilTheTextFits) {
    FontLibrary fonts;
    TextStyle st;
    st.pixelSize = 120;
    st.boxWidth = 400;
    st.boxHeight = 100;
    const std::u32string text = U"A rather long question about cars";
    // Laid out before a minimum size is set, so nothing shrinks and the text overflows; this shows
    // that the box really is too small for 120.
    const TextLayout overflowing = LayOutText(fonts, text, st);
    EXPECT_GT(overflowing.height, st.boxHeight);
    st.minPixelSize = 10;
    const TextLayout fitted = LayOutText(fonts, text, st);
    EXPECT_LT(fitted.pixelSize, 120);
    EXPECT_LE(fitted.height, st.boxHeight);
    EXPECT_LE(fitted.width, st.boxWidth);
    // Not smaller than needed: one step up no longer fits.
    TextStyle bigger = st;
    bigger.pixelSize = fitted.pixelSize + 1;
    // A minimum of 0 turns shrinking off, so this size is laid out exactly as asked.
    bigger.minPixelSize = 0;
    const TextLayout next = LayOutText(fonts, text, bigger);
    // Any one of the three counts as not fitting: too tall, too wide, or fitting only by cutting a
    // word.
    EXPECT_TRUE(next.height > st.boxHeight || next.width > st.boxWidth || next.brokeWord);
    // Never below the minimum, even when that overflows.
    st.minPixelSize = 60;
    EXPECT_EQ(LayOutText(fonts, text, st).pixelSize, 60);
}

TEST(TextDrawing, SizeFollowsTheFrameScale) {
    const Ink small = FindInk(RenderText("Hg", {600, 300}, 100, 540));
    const Ink large = FindInk(RenderText("Hg", {600, 300}, 100, 1080));
    // Without ink the height and width are 0, and the ratios below would divide by zero.
    ASSERT_GT(small.count, 0);
    // "Hg" spans from a capital's top to a descender's bottom. The 100-unit size is 50 pixels in
    // the small frame and 100 in the large one; the margin takes up rounding to whole pixels.
    EXPECT_NEAR(static_cast<double>(large.height()) / small.height(), 2.0, 0.1);
    EXPECT_NEAR(static_cast<double>(large.width()) / small.width(), 2.0, 0.1);
    // And with the element's own scale.
    const Ink scaled = FindInk(RenderText("Hg", {600, 300}, 100, 540, [](Text& t) {
        t.rect().localScale = {2, 2, 1};
    }));
    EXPECT_NEAR(static_cast<double>(scaled.height()) / small.height(), 2.0, 0.1);
}

TEST(TextDrawing, BoldAndOutlineAddInk) {
    const Ink regular = FindInk(RenderText("Bold move", {900, 300}, 80));
    const Ink bold = FindInk(RenderText("Bold move", {900, 300}, 80, 540, [](Text& t) { t.bold = true; }));
    // At least a fifth more lit pixels, so a difference in anti-aliasing alone does not pass for
    // bold.
    EXPECT_GT(bold.count, regular.count * 6 / 5);
    const Framebuffer outlined = RenderText("Bold move", {900, 300}, 80, 540, [](Text& t) {
        // Pure blue fill and pure red outline can be told apart by channel; pixels that blend the
        // two count for neither.
        t.color = Color(0, 0, 1, 1);
        t.outline = Color(1, 0, 0, 1);
    });
    int red = 0, blue = 0;
    for (std::size_t i = 0; i < outlined.rgba.size(); i += 4) {
        if (outlined.rgba[i] > 200 && outlined.rgba[i + 2] < 50) ++red;
        if (outlined.rgba[i + 2] > 200 && outlined.rgba[i] < 50) ++blue;
    }
    EXPECT_GT(red, 100);
    EXPECT_GT(blue, 100);
}

TEST(TextDrawing, MirroredTextIsFlipped) {
    const Ink plain =
        FindInk(RenderText("L", {300, 300}, 150, 540, [](Text& t) { t.alignment = TextAlign::MiddleCenter; }));
    const Ink mirrored = FindInk(RenderText("L", {300, 300}, 150, 540, [](Text& t) {
        t.rect().localEulerAngles = {0, 180, 0};
    }));
    ASSERT_GT(plain.count, 0);
    // The flip must keep the whole letter, give or take a tenth for edge pixels.
    EXPECT_NEAR(mirrored.count, plain.count, plain.count / 10);
    // An L has its mass on the left; mirrored, on the right of its box.
    const double mid = 270;
    EXPECT_LT(plain.cx, mid);
    EXPECT_GT(mirrored.cx, mid);
}

TEST(TextDrawing, MalformedUtf8BecomesReplacementCharacters) {
    struct Case {
        std::string in;
        std::u32string out;
    };
    // Each broken sequence here gives one replacement character for the whole of it, not one per
    // byte, and the valid character after it survives. In these literals a \x escape takes in
    // every hex digit that follows, so the letters after them (z, x) are ones that are not hex
    // digits.
    const Case cases[] = {
        {"abc", U"abc"},
        {"\xD0\x96\xE8\xBB\x8A", U"Ж車"},
        {"\xF0\x9F\x9A\x97", U"\U0001F697"},
        {"a\xFFz", U"a\uFFFDz"},
        {"\xE8\xBB", U"\uFFFD"},        // cut short
        {"\xC0\xAFx", U"\uFFFDx"},      // overlong
        {"\xED\xA0\x80!", U"\uFFFD!"},  // surrogate
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.in), c.out);
    // And drawing such text is harmless.
    EXPECT_GE(FindInk(RenderText("ok \xFF\xFE", {600, 200}, 60)).count, 0);
}

TEST(TextDrawing, FontFolderCanBeOverridden) {
    namespace fs = std::filesystem;
    const auto japanese = FontLibrary::Locate(FontFace::Japanese);
    ASSERT_TRUE(japanese);
    const fs::path dir = fs::path(::testing::TempDir()) / "vorna-fonts";
    fs::create_directories(dir);
    // Any real font will do under this name, because the test compares only the path that Locate
    // returns. Overwriting copes with a folder left by an earlier run.
    fs::copy_file(*japanese, dir / "DejaVuSans.ttf", fs::copy_options::overwrite_existing);
    ::setenv("VORNA_FONT_DIR", dir.c_str(), 1);
    const auto found = FontLibrary::Locate(FontFace::Regular);
    ::unsetenv("VORNA_FONT_DIR");
    // The variable and the folder are cleared before the assertions, since a failing ASSERT
    // returns at once and would leave them behind for later tests.
    fs::remove_all(dir);
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, dir / "DejaVuSans.ttf");
}

}  // namespace
}  // namespace vorna
