/*
 * Turns text into positioned lines of glyphs in two steps: DecodeUtf8 makes code points, then
 * LayOutText chooses a pixel size and places them. Break positions are found once, because they
 * depend on the text alone, and each size tried runs the same LayOutAt pass over them. That pass
 * fills one line at a time, moves the tail of a full line to the next, and aligns the lines once
 * their number and widths are known. With best fit on, LayOutText searches for the largest size
 * whose layout passes Fits.
 */
#include "engine/render/TextLayout.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace vorna {
namespace {

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

struct Breakers {
    std::unique_ptr<icu::BreakIterator> line, word;
};

// One pair per thread: ICU iterators are costly to make and not shared between threads.
Breakers& IcuBreakers() {
    thread_local Breakers b = [] {
        Breakers made;
        UErrorCode status = U_ZERO_ERROR;
        made.line.reset(icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status));
        made.word.reset(icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
        // If either iterator fails, both are dropped, so callers find a full pair or take the
        // fallback.
        if (U_FAILURE(status)) made = {};
        return made;
    }();
    return b;
}

// breaks[i]: a line may begin at text[i]. The Unicode line-breaking rules (ICU) decide;
// they allow a break between any two Japanese characters, so inside such text a break
// must also be a word boundary of ICU's dictionary, or "プレイ" would end a line as "プレ".
std::vector<bool> BreakOpportunities(std::u32string_view text) {
    std::vector<bool> breaks(text.size(), false);
    Breakers& b = IcuBreakers();
    if (!b.line || !b.word) {
        // Without ICU's data: between words only.
        for (std::size_t i = 1; i < text.size(); ++i) breaks[i] = IsSpace(text[i - 1]) && !IsSpace(text[i]);
        return breaks;
    }
    icu::UnicodeString u;
    std::vector<std::size_t> at;  // UTF-16 offset -> index in text, npos inside a pair
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The replacement is for the iterators only; the laid glyph keeps the value in text.
        const char32_t cp = text[i] <= 0x10FFFF ? text[i] : 0xFFFD;
        // A character outside the BMP adds two units to u, so the slot of its second unit is
        // filled with npos before the next index is pushed. For "😀a" the map becomes 0, npos, 1.
        at.resize(static_cast<std::size_t>(u.length()), std::u32string_view::npos);
        at.push_back(i);
        u.append(static_cast<UChar32>(cp));
    }
    // The extra slot stands for the end of the text, which both iterators report as a boundary. It
    // lets wordEdge be indexed there, and its npos keeps the end from counting as a break.
    at.resize(static_cast<std::size_t>(u.length()) + 1, std::u32string_view::npos);
    std::vector<bool> wordEdge(at.size(), false);
    b.word->setText(u);
    for (int32_t p = b.word->first(); p != icu::BreakIterator::DONE; p = b.word->next())
        wordEdge[static_cast<std::size_t>(p)] = true;
    b.line->setText(u);
    for (int32_t p = b.line->first(); p != icu::BreakIterator::DONE; p = b.line->next()) {
        const auto k = static_cast<std::size_t>(p);
        if (k < at.size() && at[k] != std::u32string_view::npos && at[k] < text.size() && wordEdge[k])
            breaks[at[k]] = true;
    }
    // The iterators keep a pointer to the text, which goes away now.
    b.line->setText(icu::UnicodeString());
    b.word->setText(icu::UnicodeString());
    return breaks;
}

// Right edge of the last glyph that is not a space, or 0 when the line has no such glyph. Trailing
// spaces therefore affect neither alignment nor fit. Both vectors must have the same length.
int InkEnd(const std::vector<LaidGlyph>& glyphs, const std::vector<int>& advances) {
    for (std::size_t i = glyphs.size(); i-- > 0;)
        if (!IsSpace(glyphs[i].codepoint)) return glyphs[i].x + advances[i];
    return 0;
}

// The line being filled. advances runs parallel to line.glyphs, so whatever cuts or moves one must
// do the same to the other.
struct LineBuilder {
    TextLayout& out;
    LaidLine line;
    std::vector<int> advances;

    void Finish() {
        line.width = InkEnd(line.glyphs, advances);
        out.lines.push_back(std::move(line));
        line = {};
        advances.clear();
    }
};

// Lays the text out at one fixed size. breaks needs one entry per character of text, and only
// those where a line already has glyphs are read.
TextLayout LayOutAt(FontLibrary& fonts, std::u32string_view text, const std::vector<bool>& breaks, const TextStyle& st,
                    int size) {
    TextLayout out;
    out.pixelSize = size;
    LineBuilder b{out, {}, {}};
    const bool wrap = st.wrap && st.boxWidth > 0;
    int pen = 0;
    std::size_t lastBreak = 0;  // a new line may start at this glyph (0: none)
    bool wrapped = false;       // the current line began by wrapping: no leading spaces
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t cp = text[i];
        // Dropped without a glyph, so CR LF ends one line, not two.
        if (cp == U'\r') continue;
        if (cp == U'\n') {
            b.Finish();
            pen = 0;
            lastBreak = 0;
            wrapped = false;
            continue;
        }
        // Spaces typed after a real newline are kept as indentation; only those at a wrap
        // disappear.
        if (wrapped && b.line.glyphs.empty() && IsSpace(cp)) continue;
        const FontFace face = fonts.FaceFor(cp, st.bold);
        const int advance = fonts.GetGlyph(face, size, st.bold, cp).advance;
        int x = pen;
        if (!b.line.glyphs.empty()) {
            const LaidGlyph& prev = b.line.glyphs.back();
            // Kerning pairs exist within one face, so a change of face gets none.
            if (prev.face == face) x += fonts.Kerning(face, size, st.bold, prev.codepoint, cp);
            // Counted in glyphs, not characters, since skipped characters leave no glyph and the
            // two indices drift apart.
            if (breaks[i]) lastBreak = b.line.glyphs.size();
        }
        // At most twice: back to the last break, then (a word longer than the line) cut.
        while (wrap && !IsSpace(cp) && x + advance > st.boxWidth && InkEnd(b.line.glyphs, b.advances) > 0) {
            // Spaces may hang past the box, and a line without ink is never wrapped, so a glyph
            // wider than the box is still placed. Example without kerning: box 100, letters 30
            // wide, space 10, text "ab cd". The d would end at 130, so the line is cut at glyph 3;
            // c moves from 70 to 0, d lands at 30, and the first line is 60 wide.
            LaidLine next;
            std::vector<int> nextAdvances;
            if (lastBreak > 0) {
                // The break may lie right before this character: then nothing moves.
                const int shift = lastBreak < b.line.glyphs.size() ? b.line.glyphs[lastBreak].x : x;
                for (std::size_t k = lastBreak; k < b.line.glyphs.size(); ++k) {
                    LaidGlyph g = b.line.glyphs[k];
                    g.x -= shift;
                    next.glyphs.push_back(g);
                    nextAdvances.push_back(b.advances[k]);
                }
                b.line.glyphs.resize(lastBreak);
                b.advances.resize(lastBreak);
                x -= shift;
            } else {
                // No break on this line: it ends here and the character opens the next one. The
                // flag makes best fit reject this size.
                out.brokeWord = true;
                x = 0;
            }
            b.Finish();
            b.line = std::move(next);
            b.advances = std::move(nextAdvances);
            lastBreak = 0;
            wrapped = true;
        }
        b.line.glyphs.push_back({cp, face, x});
        b.advances.push_back(advance);
        pen = x + advance;
    }
    // Empty text yields no lines, while a trailing newline yields an empty last line: "a\n" has
    // two.
    if (!b.line.glyphs.empty() || !out.lines.empty()) b.Finish();

    const FontMetrics m = fonts.LineMetrics(size, st.bold);
    const int lineHeight = static_cast<int>(std::lround(static_cast<float>(m.lineSkip) * st.lineSpacing));
    const int n = static_cast<int>(out.lines.size());
    // The spacing applies between lines only: height 40, line step 48 and three lines give 40 + 2
    // * 48 = 136.
    out.height = n == 0 ? 0 : m.height + (n - 1) * lineHeight;
    // The alignment's value is read as row * 3 + column, so the enum's order matters: 5 is middle
    // row, right column.
    const int column = static_cast<int>(st.align) % 3, row = static_cast<int>(st.align) / 3;
    const int top = row == 0 ? 0 : (row == 1 ? (st.boxHeight - out.height) / 2 : st.boxHeight - out.height);
    for (int i = 0; i < n; ++i) {
        LaidLine& l = out.lines[static_cast<std::size_t>(i)];
        out.width = std::max(out.width, l.width);
        l.x = column == 0 ? 0 : (column == 1 ? (st.boxWidth - l.width) / 2 : st.boxWidth - l.width);
        l.baseline = top + m.ascent + i * lineHeight;
    }
    return out;
}

// A cut word can be within the box's width, so brokeWord has to be tested separately.
bool Fits(const TextLayout& l, const TextStyle& st) {
    return l.height <= st.boxHeight && l.width <= st.boxWidth && !l.brokeWord;
}

}  // namespace

// Never fails: a malformed sequence becomes U+FFFD and decoding goes on. Example: E3 83 97 starts
// with 3, then 3 << 6 | 3 = 0xC3, then 0xC3 << 6 | 0x17 = U+30D7.
std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        int n = 0;
        char32_t cp = 0;
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            n = 1;
            cp = b & 0x1Fu;
        } else if ((b & 0xF0) == 0xE0) {
            n = 2;
            cp = b & 0x0Fu;
        } else if ((b & 0xF8) == 0xF0) {
            n = 3;
            cp = b & 0x07u;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool ok = i + static_cast<std::size_t>(n) < s.size();
        for (int k = 1; ok && k <= n; ++k) {
            const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((c & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = cp << 6 | (c & 0x3Fu);
        }
        // Smallest value allowed for each count of continuation bytes. It rejects overlong forms:
        // C0 80 decodes to 0, below 0x80.
        static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
        if (!ok || cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            // Skipping the continuation bytes too gives one replacement for the whole broken
            // sequence.
            ++i;
            while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(n) + 1;
    }
    return out;
}

TextLayout LayOutText(FontLibrary& fonts, std::u32string_view text, const TextStyle& st) {
    const int maxSize = std::clamp(st.pixelSize, 1, FontLibrary::kMaxPixelSize);
    // Where lines may break does not depend on the size: found once for every size tried.
    const std::vector<bool> breaks =
        st.wrap && st.boxWidth > 0 ? BreakOpportunities(text) : std::vector<bool>(text.size(), false);
    if (st.minPixelSize <= 0 || st.minPixelSize >= maxSize) return LayOutAt(fonts, text, breaks, st, maxSize);
    TextLayout best = LayOutAt(fonts, text, breaks, st, maxSize);
    if (Fits(best, st)) return best;
    // The largest size that fits, or the smallest allowed.
    int lo = std::max(1, st.minPixelSize), hi = maxSize - 1;
    best = LayOutAt(fonts, text, breaks, st, lo);
    if (!Fits(best, st)) return best;
    // best is the layout at lo, and it fits.
    while (lo < hi) {
        // Rounded up, or lo = 20 and hi = 21 would give 20 again and never end.
        const int mid = (lo + hi + 1) / 2;
        TextLayout l = LayOutAt(fonts, text, breaks, st, mid);
        if (Fits(l, st)) {
            lo = mid;
            best = std::move(l);
        } else {
            hi = mid - 1;
        }
    }
    return best;
}

}  // namespace vorna
