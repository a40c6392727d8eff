// The desktop window: a resizable portrait window showing the rendered frame, turning
// mouse, touch and keys into the event system's input and window changes into the
// application notifications.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace vorna {

class EventSystem;
class World;
struct Framebuffer;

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
    void Present(const Framebuffer& frame);
    // Sleeps to hold the target frame rate (<= 0: vsync) and returns the frame time in seconds.
    double Pace(int targetFps);
    // F12 was pressed since the last call.
    bool TakeScreenshotRequest();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vorna
