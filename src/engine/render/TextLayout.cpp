#include "engine/render/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace vorna {
namespace {

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// Scripts written without spaces: a line may break between any two of their characters.
bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Closing marks and small kana do not start a line; opening brackets do not end one.
bool NoBreakBefore(char32_t c) {
    static constexpr std::u32string_view kSet =
        U",.!?;:)]}、。，．・：；？！ー）」』】〕〉》”’ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ々ゝゞヽヾ";
    return kSet.find(c) != std::u32string_view::npos;
}
bool NoBreakAfter(char32_t c) {
    static constexpr std::u32string_view kSet = U"([{（「『【〔〈《“‘";
    return kSet.find(c) != std::u32string_view::npos;
}

bool BreakBetween(char32_t prev, char32_t cur) {
    if (IsSpace(cur)) return false;
    if (IsSpace(prev)) return true;
    if (NoBreakBefore(cur) || NoBreakAfter(prev)) return false;
    if (prev == U'-' || prev == 0x2013 || prev == 0x2014 || prev == U'/') return true;
    return IsCjk(prev) || IsCjk(cur);
}

int InkEnd(const std::vector<LaidGlyph>& glyphs, const std::vector<int>& advances) {
    for (std::size_t i = glyphs.size(); i-- > 0;)
        if (!IsSpace(glyphs[i].codepoint)) return glyphs[i].x + advances[i];
    return 0;
}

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

TextLayout LayOutAt(FontLibrary& fonts, std::u32string_view text, const TextStyle& st, int size) {
    TextLayout out;
    out.pixelSize = size;
    LineBuilder b{out, {}, {}};
    const bool wrap = st.wrap && st.boxWidth > 0;
    int pen = 0;
    std::size_t lastBreak = 0;  // a new line may start at this glyph (0: none)
    bool wrapped = false;       // the current line began by wrapping: no leading spaces
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t cp = text[i];
        if (cp == U'\r') continue;
        if (cp == U'\n') {
            b.Finish();
            pen = 0;
            lastBreak = 0;
            wrapped = false;
            continue;
        }
        if (wrapped && b.line.glyphs.empty() && IsSpace(cp)) continue;
        const FontFace face = fonts.FaceFor(cp, st.bold);
        const int advance = fonts.GetGlyph(face, size, st.bold, cp).advance;
        int x = pen;
        if (!b.line.glyphs.empty()) {
            const LaidGlyph& prev = b.line.glyphs.back();
            if (prev.face == face) x += fonts.Kerning(face, size, st.bold, prev.codepoint, cp);
            if (BreakBetween(prev.codepoint, cp)) lastBreak = b.line.glyphs.size();
        }
        // At most twice: back to the last break, then (a word longer than the line) cut.
        while (wrap && !IsSpace(cp) && x + advance > st.boxWidth && InkEnd(b.line.glyphs, b.advances) > 0) {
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
    if (!b.line.glyphs.empty() || !out.lines.empty()) b.Finish();

    const FontMetrics m = fonts.LineMetrics(size, st.bold);
    const int lineHeight = static_cast<int>(std::lround(static_cast<float>(m.lineSkip) * st.lineSpacing));
    const int n = static_cast<int>(out.lines.size());
    out.height = n == 0 ? 0 : m.height + (n - 1) * lineHeight;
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

bool Fits(const TextLayout& l, const TextStyle& st) {
    return l.height <= st.boxHeight && l.width <= st.boxWidth && !l.brokeWord;
}

}  // namespace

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
        static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
        if (!ok || cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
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
    if (st.minPixelSize <= 0 || st.minPixelSize >= maxSize) return LayOutAt(fonts, text, st, maxSize);
    TextLayout best = LayOutAt(fonts, text, st, maxSize);
    if (Fits(best, st)) return best;
    // The largest size that fits, or the smallest allowed.
    int lo = std::max(1, st.minPixelSize), hi = maxSize - 1;
    best = LayOutAt(fonts, text, st, lo);
    if (!Fits(best, st)) return best;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        TextLayout l = LayOutAt(fonts, text, st, mid);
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
