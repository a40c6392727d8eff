/*
 * Turns the text of an SVG path into a Path with two helpers: Reader takes commands, numbers and
 * flags off the text, and Builder maps points to output coordinates and appends them. ParseSvgPath
 * drives both, keeping the current point, the subpath start and the last control point in the
 * path's own units, so relative and reflected points are worked out before scaling. Arcs and
 * quadratics are handed on as cubics. A token that does not fit ends the parse with no result.
 */
#include "SvgPath.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace gen {

namespace {

class Reader {
public:
    explicit Reader(std::string_view s) : s_(s) {}

    void SkipSeparators() {
        while (i_ < s_.size() && (std::isspace(static_cast<unsigned char>(s_[i_])) || s_[i_] == ',')) ++i_;
    }
    bool AtEnd() {
        SkipSeparators();
        return i_ >= s_.size();
    }
    bool AtNumber() {
        SkipSeparators();
        if (i_ >= s_.size()) return false;
        char c = s_[i_];
        return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.';
    }
    // Accepts any letter and leaves it to ParseSvgPath to reject unknown ones. When no letter
    // comes next, nothing but separators is consumed, so the caller can read a number there.
    std::optional<char> Command() {
        SkipSeparators();
        if (i_ >= s_.size() || !std::isalpha(static_cast<unsigned char>(s_[i_]))) return std::nullopt;
        return s_[i_++];
    }
    // Numbers may run together: "1.5.5" is 1.5 and .5, "1-2" is 1 and -2.
    std::optional<float> Number() {
        SkipSeparators();
        size_t start = i_;
        if (i_ < s_.size() && (s_[i_] == '-' || s_[i_] == '+')) ++i_;
        bool digits = false, dot = false;
        while (i_ < s_.size()) {
            char c = s_[i_];
            if (std::isdigit(static_cast<unsigned char>(c))) {
                digits = true;
            } else if (c == '.' && !dot) {
                dot = true;
            } else {
                break;
            }
            ++i_;
        }
        // A lone sign or dot is not a number. The position has already moved past it, which does
        // no harm because callers give up on a failed read.
        if (!digits) return std::nullopt;
        // An exponent is taken only if a digit follows it. Otherwise the e is left in place and is
        // then read as a command, which fails the parse.
        if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
            size_t e = i_ + 1;
            if (e < s_.size() && (s_[e] == '-' || s_[e] == '+')) ++e;
            if (e < s_.size() && std::isdigit(static_cast<unsigned char>(s_[e]))) {
                i_ = e;
                while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) ++i_;
            }
        }
        // A string_view need not end in a null, which strtof requires, so the token is copied
        // first.
        std::string text(s_.substr(start, i_ - start));
        return std::strtof(text.c_str(), nullptr);
    }
    // Arc flags are single digits and need no separator: "a1 1 0 011 1".
    std::optional<bool> Flag() {
        SkipSeparators();
        if (i_ >= s_.size() || (s_[i_] != '0' && s_[i_] != '1')) return std::nullopt;
        return s_[i_++] == '1';
    }

private:
    std::string_view s_;
    size_t i_ = 0;
};

class Builder {
public:
    Builder(float scale, Vec2 offset) : scale_(scale), offset_(offset) {}

    // The scale is the same on both axes, so circles stay circles and control points can be mapped
    // like end points.
    Vec2 Map(Vec2 p) const { return {offset_.x + p.x * scale_, offset_.y + p.y * scale_}; }
    // Ends the previous subpath before starting the next, so callers need not close it themselves.
    void Move(Vec2 p) {
        path_.CloseAsDrawn();
        Vec2 m = Map(p);
        path_.MoveTo(m.x, m.y);
        open_ = true;
    }
    void Line(Vec2 p) {
        Vec2 m = Map(p);
        path_.LineTo(m.x, m.y);
    }
    void Cubic(Vec2 c1, Vec2 c2, Vec2 p) {
        Vec2 a = Map(c1), b = Map(c2), e = Map(p);
        path_.CubicTo(a.x, a.y, b.x, b.y, e.x, e.y);
    }
    void Close() {
        path_.CloseAsDrawn();
        open_ = false;
    }
    bool Open() const { return open_; }
    // Ends the last subpath and moves the path out, so it must be the final call on a Builder.
    Path Take() {
        path_.CloseAsDrawn();
        return std::move(path_);
    }

private:
    Path path_;
    float scale_;
    Vec2 offset_;
    bool open_ = false;
};

// An elliptical arc as cubic pieces of at most a quarter turn (SVG 1.1, appendix F.6).
void Arc(Builder& b, Vec2 p0, float rx, float ry, float rotDeg, bool large, bool sweep, Vec2 p1) {
    // An arc between equal points draws nothing, and it would leave the centre undefined below.
    if (p0.x == p1.x && p0.y == p1.y) return;
    rx = std::fabs(rx), ry = std::fabs(ry);
    if (rx == 0 || ry == 0) {
        b.Line(p1);
        return;
    }
    float phi = rotDeg * kPi / 180.0f, cp = std::cos(phi), sp = std::sin(phi);
    // Half the chord, turned into the ellipse's own axes, where the centre can be found without
    // the rotation.
    float dx = (p0.x - p1.x) / 2, dy = (p0.y - p1.y) / 2;
    float x1 = cp * dx + sp * dy, y1 = -sp * dx + cp * dy;
    float lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    // Radii too small to span the chord are enlarged just enough. From (0,0) to (4,0) with radius
    // 1, lambda is 4, so the radii double to 2 and the centre falls on the midpoint.
    if (lambda > 1) {
        float k = std::sqrt(lambda);
        rx *= k, ry *= k;
    }
    float num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    float den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    // Rounding can push num slightly below zero when the radii only just reach, hence the clamp
    // before the root.
    float co = den > 0 ? std::sqrt(std::fmax(0.0f, num / den)) : 0.0f;
    // Two ellipses pass through both points; the flags choose between their centres, which lie on
    // opposite sides of the chord.
    if (large == sweep) co = -co;
    float cxp = co * rx * y1 / ry, cyp = -co * ry * x1 / rx;
    float cx = cp * cxp - sp * cyp + (p0.x + p1.x) / 2, cy = sp * cxp + cp * cyp + (p0.y + p1.y) / 2;
    auto angle = [](float ux, float uy, float vx, float vy) {
        return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    };
    float t1 = angle(1, 0, (x1 - cxp) / rx, (y1 - cyp) / ry);
    float dt = angle((x1 - cxp) / rx, (y1 - cyp) / ry, (-x1 - cxp) / rx, (-y1 - cyp) / ry);
    // atan2 gives the shorter way round. A full turn is added or taken off when its sign disagrees
    // with sweep: -90 degrees with sweep set becomes 270.
    if (!sweep && dt > 0) dt -= 2 * kPi;
    if (sweep && dt < 0) dt += 2 * kPi;
    // The small allowance stops a quarter turn that rounds slightly high from becoming two pieces.
    // At least one piece avoids dividing by zero.
    int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(dt) / (kPi / 2) - 1e-4f)));
    float step = dt / static_cast<float>(pieces);
    // The handle length that makes a cubic follow a circular arc, about 0.5523 for a quarter turn.
    // It takes the sign of step, so it serves both directions.
    float k = 4.0f / 3.0f * std::tan(step / 4);
    auto at = [&](float t) {
        float x = rx * std::cos(t), y = ry * std::sin(t);
        return Vec2{cx + cp * x - sp * y, cy + sp * x + cp * y};
    };
    auto deriv = [&](float t) {
        float x = -rx * std::sin(t), y = ry * std::cos(t);
        return Vec2{cp * x - sp * y, sp * x + cp * y};
    };
    for (int i = 0; i < pieces; ++i) {
        float a = t1 + step * static_cast<float>(i), e = a + step;
        Vec2 s = at(a), f = at(e);
        Vec2 c1 = s + deriv(a) * k, c2 = f - deriv(e) * k;
        // The last piece ends on p1 itself, not on the computed point, so rounding leaves no gap
        // before the next segment.
        b.Cubic(c1, c2, i + 1 == pieces ? p1 : f);
    }
}

}  // namespace

std::optional<Path> ParseSvgPath(std::string_view d, float scale, Vec2 offset, FillRule rule) {
    Reader in(d);
    Builder b(scale, offset);
    Vec2 cur{0, 0}, start{0, 0}, lastCtrl{0, 0};
    char prev = 0;
    char cmd = 0;
    // Each pass reads one command with one set of arguments. Empty text skips the loop and yields
    // an empty path, not a failure.
    while (!in.AtEnd()) {
        if (auto c = in.Command()) {
            // The command stays set between passes, so "L 1 1 2 2" draws two lines. After a close
            // nothing can repeat, and loose numbers are an error.
            cmd = *c;
        } else if (cmd == 0 || cmd == 'z' || cmd == 'Z') {
            return std::nullopt;  // numbers with no command to repeat
        }
        // A moveto's later pairs are linetos.
        bool rel = std::islower(static_cast<unsigned char>(cmd)) != 0;
        char up = static_cast<char>(std::toupper(static_cast<unsigned char>(cmd)));
        auto num = [&]() { return in.Number(); };
        auto point = [&]() -> std::optional<Vec2> {
            auto x = num();
            if (!x) return std::nullopt;
            auto y = num();
            if (!y) return std::nullopt;
            return rel ? Vec2{cur.x + *x, cur.y + *y} : Vec2{*x, *y};
        };
        // Drawing after a close starts again from the subpath's start.
        if (up != 'M' && up != 'Z' && !b.Open()) b.Move(cur);
        switch (up) {
            case 'M': {
                auto p = point();
                if (!p) return std::nullopt;
                b.Move(*p);
                cur = start = *p;
                // Keeps the case, so pairs after m stay relative. The continue below goes to the
                // outer loop and skips the common update of prev, which is why prev is set here.
                cmd = rel ? 'l' : 'L';
                prev = 'M';
                continue;
            }
            case 'L': {
                auto p = point();
                if (!p) return std::nullopt;
                b.Line(*p);
                cur = *p;
                break;
            }
            case 'H': {
                auto x = num();
                if (!x) return std::nullopt;
                cur.x = rel ? cur.x + *x : *x;
                b.Line(cur);
                break;
            }
            case 'V': {
                auto y = num();
                if (!y) return std::nullopt;
                cur.y = rel ? cur.y + *y : *y;
                b.Line(cur);
                break;
            }
            case 'C':
            case 'S': {
                std::optional<Vec2> c1;
                if (up == 'C') {
                    c1 = point();
                } else {
                    bool follows = prev == 'C' || prev == 'S';
                    // Mirrors the last control point through the current one: with cur (10,10) and
                    // control (8,6) the new one is (12,14). If the previous command was not a
                    // cubic, lastCtrl is stale and cur is used.
                    c1 = follows ? Vec2{2 * cur.x - lastCtrl.x, 2 * cur.y - lastCtrl.y} : cur;
                }
                auto c2 = point();
                auto p = point();
                if (!c1 || !c2 || !p) return std::nullopt;
                b.Cubic(*c1, *c2, *p);
                lastCtrl = *c2;
                cur = *p;
                break;
            }
            case 'Q':
            case 'T': {
                std::optional<Vec2> q;
                if (up == 'Q') {
                    q = point();
                } else {
                    bool follows = prev == 'Q' || prev == 'T';
                    q = follows ? Vec2{2 * cur.x - lastCtrl.x, 2 * cur.y - lastCtrl.y} : cur;
                }
                auto p = point();
                if (!q || !p) return std::nullopt;
                // The same curve as a cubic: controls two thirds of the way to the quadratic's.
                b.Cubic(cur + (*q - cur) * (2.0f / 3.0f), *p + (*q - *p) * (2.0f / 3.0f), *p);
                // Keeps the quadratic's control, not the cubic's, because a following T reflects
                // this one.
                lastCtrl = *q;
                cur = *p;
                break;
            }
            case 'A': {
                // Declarations in one statement are evaluated left to right, so the values come
                // off the text in the order SVG gives them.
                auto rx = num(), ry = num(), rot = num();
                auto large = in.Flag(), sweep = in.Flag();
                auto p = point();
                if (!rx || !ry || !rot || !large || !sweep || !p) return std::nullopt;
                Arc(b, cur, *rx, *ry, *rot, *large, *sweep, *p);
                cur = *p;
                break;
            }
            case 'Z': {
                b.Close();
                // Relative commands after a close count from the subpath's start, not from the
                // last point drawn.
                cur = start;
                break;
            }
            default:
                return std::nullopt;
        }
        prev = up;
    }
    Path out = b.Take();
    out.SetFillRule(rule);
    return out;
}

}  // namespace gen
