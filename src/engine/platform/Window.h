// The desktop window: a resizable portrait window showing the rendered frame, turning
// mouse, touch and keys into the event system's input and window changes into the
// application notifications.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace vorna {

class EventSystem;
class World;
class Renderer;
struct DrawList;

class Window {
public:
    Window();
    ~Window();
    // False with a message when no window can be opened.
    bool Open(const std::string& title, std::string* error);
    // Handles pending window events; false once the player closed the window.
    bool PollEvents(EventSystem& events, World& world);
    // The size the next frame should be rendered at (drawable pixels, high-density aware).
    void DrawableSize(int* width, int* height) const;
    // Draws and presents the frame, through the GPU or, when it cannot (or
    // VORNA_RENDERER=reference), through `reference`. A frame equal to the last one shown
    // is neither drawn nor presented; false then.
    bool Present(const DrawList& frame, Renderer& reference);
    // Sleeps to hold the target frame rate (<= 0: vsync) and returns the frame time in seconds.
    double Pace(int targetFps);
    // "gpu" or "reference", and the SDL renderer's name.
    std::string Drawing() const;
    // F12 was pressed since the last call.
    bool TakeScreenshotRequest();

    // A point in window coordinates (as mouse events give them) -> canvas units, for a
    // window of that size whose drawable has the given pixel size (larger on high density).
    static Vec2 WindowToCanvas(Vec2 point, int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
    // Seconds between frames Pace holds to; 0 leaves it to vsync. A target above the
    // display's rate gains nothing, so it is capped there.
    static double PacingPeriod(int targetFps, bool vsync, int refreshHz);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vorna
