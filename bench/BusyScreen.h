// A busy quiz screen for the drawing benchmarks: a full-screen background, about forty
// images (four of them photographs, one masked), twenty texts in three scripts, fills.
#pragma once

#include <cmath>

#include "engine/ui/Selectable.h"
#include "fixtures/render/SceneKit.h"

namespace vorna::benchscreens {

using scenekit::MakeSprite;
using scenekit::Rgba;

// Builds one 1080 by 1920 quiz scene in code, with pictures computed from pixel coordinates, so
// their pixels come out the same on each run. Photo, Disc and the background all go through
// MakeSprite with a function from (x, y) to a colour. The constructor adds the objects from the
// background forward, hangs some of them under a parent, keeps a pointer to the masked photograph
// for callers that move it, and installs the scene last. Positions are centres, with y growing
// upwards.
inline int Noise(int x, int y) {
    // Unsigned products wrap, where signed ones would overflow for larger coordinates. The
    // remainder keeps the low five bits, so results run from 0 to 31: (1, 0) gives 29, (0, 1)
    // gives 31 and (1, 1) gives 29 ^ 31 = 2.
    return static_cast<int>(((static_cast<unsigned>(x) * 73856093u) ^ (static_cast<unsigned>(y) * 19349663u)) % 32u);
}

inline Sprite Photo(int seed) {
    return MakeSprite("photo" + std::to_string(seed), 640, 480, [seed](int x, int y) {
        // The remainders keep each channel within a byte: near the last row green reaches 254
        // before up to 31 of noise is added. The seed shifts red and blue, so seed 9 starts red at
        // 540 % 256 = 28.
        return Rgba{(x * 255 / 640 + seed * 60) % 256, (y * 255 / 480 + Noise(x, y)) % 256, (seed * 90 + (x ^ y)) % 256,
                    255};
    });
}

inline Sprite Disc(const std::string& name, int size) {
    // The shape lives in alpha alone and the colour stays white, so images of different colours
    // can share one disc.
    return MakeSprite(name, size, size, [size](int x, int y) {
        // The centre falls between pixels for an even size: 256 gives 127.5, with pixels 127 and
        // 128 equally far from it.
        const float c = static_cast<float>(size) / 2 - 0.5f;
        const float d = std::hypot(static_cast<float>(x) - c, static_cast<float>(y) - c);
        const float edge = static_cast<float>(size) / 2 - 1;
        // Alpha falls from full to zero over one pixel, which smooths the rim. For size 128 the
        // edge is 63, so a distance below 62 is opaque, 62.5 gives 127 and 63 or more is clear.
        return Rgba{255, 255, 255, d < edge - 1 ? 255 : (d < edge ? static_cast<int>((edge - d) * 255) : 0)};
    });
}

struct BusyScreen {
    scenekit::Scene scene;
    Image* masked = nullptr;  // the photograph behind the mask

    BusyScreen() {
        auto& s = scene;
        Image* bg = s.AddImage("Background", {540, 960}, {1080, 1920}, Color::White());
        bg->sprite = MakeSprite("bg", 1080, 1920, [](int x, int y) {
            // No remainder is needed here: red stays within 20 to 59, green within 30 to 61 and
            // blue within 60 to 139.
            return Rgba{20 + x * 40 / 1080, 30 + Noise(x, y), 60 + y * 80 / 1920, 255};
        });
        const Sprite disc = Disc("disc", 256);
        // One sprite serves the counters, the hints and the sparks.
        const Sprite icon = Disc("icon", 128);
        // Top bar: fuel, money, level.
        s.AddImage("TopBar", {540, 1840}, {1080, 160}, Color(0.1f, 0.1f, 0.15f, 0.85f));
        for (int i = 0; i < 3; ++i) {
            Image* ic = s.AddImage("Icon" + std::to_string(i), {90.f + 330.f * static_cast<float>(i), 1840}, {90, 90},
                                   Color(1, 0.8f, 0.2f, 1));
            ic->sprite = icon;
            s.AddText("Count" + std::to_string(i), {220.f + 330.f * static_cast<float>(i), 1840}, {200, 80},
                      std::to_string(1200 + i * 37), 54)
                ->bold = true;
        }
        // Progress and timer.
        Image* bar = s.AddImage("Progress", {540, 1700}, {900, 30}, Color(0.2f, 0.9f, 0.3f, 1));
        bar->filled = true;
        bar->fillAmount = 0.62f;
        Image* timer = s.AddImage("Timer", {960, 1580}, {180, 180}, Color(1, 0.5f, 0.1f, 1));
        timer->sprite = disc;
        timer->filled = true;
        timer->fillMethod = FillMethod::Radial360;
        timer->fillAmount = 0.4f;
        s.AddText("TimerText", {960, 1580}, {180, 180}, "12", 70);
        Text* q = s.AddText("Question", {480, 1540}, {820, 220},
                            "Which of these cars was built first, and by which maker?", 56);
        q->outline = Color(0, 0, 0, 1);
        // The masked window of the mask quiz.
        Image* window = s.AddImage("Window", {540, 1180}, {700, 420}, Color::White());
        window->gameObject()->AddComponent<Mask>();
        window->cornerRadius = 40;
        // Larger than the 700 by 420 window, so it overhangs by 50 at the sides and 90 above and
        // below; a shift of a pixel or so still leaves the window covered.
        Image* hidden = s.AddImage("Hidden", {0, 0}, {800, 600}, Color::White(), window->gameObject());
        hidden->sprite = Photo(9);
        masked = hidden;
        // Four answers: a rounded button, a photograph and a caption each.
        const char* captions[4] = {"Roadster 1962", "Купе 1975", "セダン 1988", "Wagon 2001"};
        for (int i = 0; i < 4; ++i) {
            // Integer remainder and division lay out two columns and two rows: i = 1 lands at
            // (800, 770) and i = 2 at (280, 370), one row lower.
            const Vec2 c{280.f + 520.f * static_cast<float>(i % 2), 770.f - 400.f * static_cast<float>(i / 2)};
            Image* btn = s.AddImage("Answer" + std::to_string(i), c, {480, 360}, Color(0.95f, 0.95f, 1, 1));
            btn->cornerRadius = 30;
            btn->gameObject()->AddComponent<Button>();
            Image* photo = s.AddImage("Photo", {0, 30}, {440, 260}, Color::White(), btn->gameObject());
            photo->sprite = Photo(i);
            photo->preserveAspect = true;
            Text* t = s.AddText("Caption", {0, -140}, {440, 60}, captions[i], 44, btn->gameObject());
            t->color = Color(0.1f, 0.1f, 0.1f, 1);
        }
        // Hints.
        for (int i = 0; i < 3; ++i) {
            const Vec2 c{200.f + 340.f * static_cast<float>(i), 100};
            Image* h = s.AddImage("Hint" + std::to_string(i), c, {300, 110}, Color(0.25f, 0.4f, 0.9f, 1));
            // Half the height of 110, which rounds the ends fully.
            h->cornerRadius = 55;
            Image* ic = s.AddImage("HintIcon", {-100, 0}, {70, 70}, Color::White(), h->gameObject());
            ic->sprite = icon;
            s.AddText("HintText", {40, 0}, {200, 90}, i == 0 ? "50/50" : (i == 1 ? "Ответ" : "ヒント"), 44,
                      h->gameObject());
        }
        // A small burst of particles.
        for (int i = 0; i < 14; ++i) {
            Image* p = s.AddImage(
                "Spark", {300.f + 35.f * static_cast<float>(i), 1010.f + 20.f * std::sin(static_cast<float>(i))},
                {24, 24}, Color(1, 1, 0.4f, 0.8f));
            p->sprite = icon;
            // Turns run from 0 to 260 degrees, so most of these quads are not aligned with the
            // axes.
            p->gameObject()->rect().localEulerAngles = {0, 0, 20.f * static_cast<float>(i)};
        }
        s.AddText("Level", {540, 1760}, {600, 60}, "Level 17 / 78", 40);
        s.AddText("Footer", {540, 30}, {1000, 40}, "Tap the car you think is right", 30);
        s.Install();
    }
};

}  // namespace vorna::benchscreens
