/*
 * Runs the game's SDL window: opens it with a renderer, turns SDL events into pointer, key, focus
 * and pause calls, puts draw lists on the screen and times the frames. After a successful Open, a
 * frame goes through PollEvents, Present and then Pace. Event handling sets `dirty` when the
 * window lost its picture, which makes Present draw even an unchanged list. Present notes whether
 * it really presented, and Pace reads that to choose between the display's wait and the clock.
 */
#include "engine/platform/Window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/FreedMemory.h"
#include "engine/render/DrawList.h"
#include "engine/render/GpuRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"

namespace vorna {
namespace {
using Clock = std::chrono::steady_clock;

constexpr int kInitialWidth = 540, kInitialHeight = 960;
constexpr double kMaxFrameTime = 0.1;  // after a stall (a dragged window, a breakpoint)
// Keeps the frame time above zero for code that divides by it.
constexpr double kMinFrameTime = 1e-4;
}  // namespace

// The SDL handles and the state kept between frames. A failed Open swaps in a new one, so `window`
// is null again and PollEvents returns false.
struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    // The size `texture` was made with, or 0 without one; Present makes a new texture when the
    // frame's size differs.
    int textureWidth = 0, textureHeight = 0;
    bool videoInit = false;
    bool vsync = false;
    int refreshHz = 60;
    bool textInput = false;
    std::string rendererName;
    std::unique_ptr<GpuRenderer> gpu;
    Framebuffer frame;  // the reference renderer's, when it draws
    // The list last presented; an equal one is not drawn again unless `dirty` is set.
    DrawList shown;
    bool dirty = true;       // the window lost what it showed
    bool presented = false;  // this frame
    // Empty until Open knows the vsync flag and the refresh rate.
    std::optional<FramePacer> pacer;

    bool quit = false;
    bool screenshot = false;
    // Two separate reasons to pause, and the pause state the world was last told.
    bool minimised = false, background = false, pauseNotified = false;

    // The device that holds the current press. Until it lets go, presses from the other one are
    // ignored.
    enum class Pointer { None, Mouse, Touch } pointer = Pointer::None;
    SDL_FingerID finger = 0;

    // `lastFrame` is when Pace last returned and gives the frame time; `deadline` is when the
    // current frame may end.
    Clock::time_point lastFrame{}, deadline{};

    // Taken down in reverse order of making: the GPU renderer and the texture depend on the SDL
    // renderer, which depends on the window. SDL's subsystems go last, and only if they were
    // started.
    ~Impl() {
        gpu.reset();
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    // Takes window units, as mouse events give them; on a high-density display these are larger
    // than pixels, so both sizes are passed on.
    Vec2 ToCanvas(float x, float y) const {
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GetRendererOutputSize(renderer, &dw, &dh);
        return WindowToCanvas({x, y}, ww, wh, dw, dh);
    }
    // SDL gives touches as fractions of the window, so 0.5 across a window 540 wide becomes 270
    // before the shared conversion.
    Vec2 FingerToCanvas(float nx, float ny) const {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        return ToCanvas(nx * static_cast<float>(ww), ny * static_cast<float>(wh));
    }

    // Tells the world only about changes of the combined state. If the window is minimised and the
    // app then goes to the background, the world hears one pause, and it resumes when both have
    // ended.
    void UpdatePause(World& world) {
        const bool paused = minimised || background;
        if (paused == pauseNotified) return;
        pauseNotified = paused;
        world.NotifyPause(paused);
    }

    void Quit(World& world) {
        // One exit can bring several events, such as a window close followed by SDL_QUIT; the
        // world is notified once.
        if (quit) return;
        quit = true;
        world.NotifyQuit();
    }

    void Handle(const SDL_Event& e, EventSystem& events, World& world);
    void HandleWindowEvent(const SDL_WindowEvent& e, World& world);
    void HandleKey(const SDL_KeyboardEvent& e, EventSystem& events);
};

Window::Window() : impl_(std::make_unique<Impl>()) {}
Window::~Window() = default;

bool Window::Open(const std::string& title, std::string* error) {
    auto fail = [&](const char* what) {
        // The message is read before the next line tears SDL objects down, which could replace
        // SDL's last error.
        if (error) *error = std::string(what) + ": " + SDL_GetError();
        impl_ = std::make_unique<Impl>();
        return false;
    };
    // Touches arrive as touches; the mouse never pretends to be a finger.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Android's back button then arrives as the key SDLK_AC_BACK, which HandleKey passes on as
    // Key::Back, instead of leaving the app.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown");
    // SDL reads this when a texture is created, so it has to be set before the first one.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("no video");
    impl_->videoInit = true;

    // Portrait, and never taller than the screen it opens on.
    int width = kInitialWidth, height = kInitialHeight;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && usable.h < height + 40) {
        // With 728 usable, the height becomes 688 and the width 688 * 9 / 16 = 387. The floor of
        // 320 gives a width of 180, the same as the minimum size set below.
        height = std::max(320, usable.h - 40);
        width = height * 9 / 16;
    }
    impl_->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!impl_->window) return fail("no window");
    SDL_SetWindowMinimumSize(impl_->window, 180, 320);

    impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // The fallback does not ask for vsync, so the flag is read back below from the renderer that
    // was really made.
    if (!impl_->renderer) impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_SOFTWARE);
    if (!impl_->renderer) return fail("no renderer");
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(impl_->renderer, &info) == 0) impl_->vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    SDL_DisplayMode mode{};
    // A failed display lookup is negative and falls back to the first display. A refresh rate of 0
    // means SDL does not know it, and the default of 60 stays.
    if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(impl_->window)), &mode) == 0 &&
        mode.refresh_rate > 0)
        impl_->refreshHz = mode.refresh_rate;

    // A desktop keyboard is always there; a screen keyboard only shows while a field is edited.
    if (SDL_HasScreenKeyboardSupport()) {
        // Off until a field has the focus; PollEvents then switches it with InputField::Focused().
        SDL_StopTextInput();
    } else {
        SDL_StartTextInput();
        impl_->textInput = true;
    }
    impl_->rendererName = info.name ? info.name : "?";
    impl_->pacer.emplace(impl_->vsync, impl_->refreshHz);
    // For troubleshooting the GPU path: the reference renderer draws the window instead.
    const char* forced = std::getenv("VORNA_RENDERER");
    std::string drawing;
    if (forced && std::strcmp(forced, "reference") == 0) {
        drawing = "reference drawing (VORNA_RENDERER)";
    } else {
        std::string why;
        // A null result is not a failure of Open: Present takes the reference path whenever `gpu`
        // is null, and `why` goes into the log line.
        impl_->gpu = GpuRenderer::Create(impl_->renderer, &why);
        drawing = impl_->gpu ? "GPU drawing" : "reference drawing (" + why + ")";
    }
    const std::string opened = "Window open: " + impl_->rendererName +
                               (impl_->vsync ? " renderer, vsync, " : " renderer, ") +
                               std::to_string(impl_->refreshHz) + " Hz, " + drawing;
    // Whatever the log level: the first thing to know when the window looks wrong.
    Log::Info(opened);
    std::fprintf(stderr, "vorna: %s\n", opened.c_str());
    // Starts both clocks here, so the first Pace measures from the opening and not from the
    // clock's epoch, which would come out as the 0.1 s limit.
    impl_->lastFrame = impl_->deadline = Clock::now();
    return true;
}

// Empties SDL's queue and returns false once the game should end, or when no window is open.
bool Window::PollEvents(EventSystem& events, World& world) {
    Impl& m = *impl_;
    if (!m.window) return false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) m.Handle(e, events, world);
    if (SDL_HasScreenKeyboardSupport()) {
        const bool editing = InputField::Focused() != nullptr;
        // SDL is called only when the editing state changes, not on each frame.
        if (editing != m.textInput) {
            editing ? SDL_StartTextInput() : SDL_StopTextInput();
            m.textInput = editing;
        }
    }
    return !m.quit;
}

void Window::Impl::Handle(const SDL_Event& e, EventSystem& events, World& world) {
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            Quit(world);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            // SDL sends a "will" and a "did" event for each move; the second changes nothing, so
            // UpdatePause stays silent.
            background = true;
            UpdatePause(world);
            break;
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_DIDENTERFOREGROUND:
            background = false;
            UpdatePause(world);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.windowID == SDL_GetWindowID(window)) HandleWindowEvent(e.window, world);
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // The textures' contents (or the textures) are gone; make them again.
            if (texture) SDL_DestroyTexture(texture);
            texture = nullptr;
            // A size of zero, along with the null texture, makes Present create a new one; `dirty`
            // below makes it draw even if the list is unchanged.
            textureWidth = textureHeight = 0;
            if (gpu) gpu->DropTextures();
            dirty = true;
            break;

        // One pointer: the mouse, or the first finger down; the mouse events SDL makes
        // up from touches would press twice.
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || pointer != Pointer::None)
                break;
            pointer = Pointer::Mouse;
            // With the mouse captured, a release outside the window still arrives; without it
            // `pointer` could stay at Mouse and block later presses.
            SDL_CaptureMouse(SDL_TRUE);
            events.PointerDown(ToCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            // Moves without a button held go through as well; they are ignored only while a finger
            // has the pointer.
            if (e.motion.which == SDL_TOUCH_MOUSEID || pointer == Pointer::Touch) break;
            events.PointerMove(ToCanvas(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || pointer != Pointer::Mouse)
                break;
            pointer = Pointer::None;
            SDL_CaptureMouse(SDL_FALSE);
            events.PointerUp(ToCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_FINGERDOWN:
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || pointer != Pointer::None) break;
            pointer = Pointer::Touch;
            // Moves and lifts are matched against this id, so a second finger can neither drag nor
            // end the first one's press.
            finger = e.tfinger.fingerId;
            events.PointerDown(FingerToCanvas(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            if (pointer != Pointer::Touch || e.tfinger.fingerId != finger || e.tfinger.touchId == SDL_MOUSE_TOUCHID)
                break;
            events.PointerMove(FingerToCanvas(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERUP:
            if (pointer != Pointer::Touch || e.tfinger.fingerId != finger || e.tfinger.touchId == SDL_MOUSE_TOUCHID)
                break;
            pointer = Pointer::None;
            events.PointerUp(FingerToCanvas(e.tfinger.x, e.tfinger.y));
            break;

        case SDL_TEXTINPUT:
            events.TypeText(e.text.text);
            break;
        case SDL_KEYDOWN:
            HandleKey(e.key, events);
            break;
        default:
            break;
    }
}

void Window::Impl::HandleWindowEvent(const SDL_WindowEvent& e, World& world) {
    switch (e.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
            minimised = true;
            UpdatePause(world);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            minimised = false;
            // The system may not have kept the picture while the window was hidden, so the next
            // Present draws it again.
            dirty = true;
            UpdatePause(world);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            dirty = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            world.NotifyFocus(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            world.NotifyFocus(false);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            Quit(world);
            break;
        default:
            break;
    }
}

void Window::Impl::HandleKey(const SDL_KeyboardEvent& e, EventSystem& events) {
    // A held key sends repeated key-down events; the actions guarded by this happen once for each
    // press.
    const bool first = e.repeat == 0;
    switch (e.keysym.sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            if (first) events.KeyPress(Key::Back);
            break;
        case SDLK_BACKSPACE:
            events.KeyPress(Key::Backspace);
            break;  // held: keeps deleting
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            if (first) events.KeyPress(Key::Enter);
            break;
        case SDLK_F3:
            if (first) events.KeyPress(Key::FrameTime);
            break;
        case SDLK_F12:
            if (first) screenshot = true;
            break;
        case SDLK_v:
            if ((e.keysym.mod & KMOD_CTRL) && SDL_HasClipboardText()) {
                char* text = SDL_GetClipboardText();
                if (text && *text) events.TypeText(text);
                // SDL allocated the text, so SDL has to free it, even when it was empty and not
                // typed.
                SDL_free(text);
            }
            break;
        default:
            break;
    }
}

void Window::DrawableSize(int* width, int* height) const {
    *width = *height = 0;
    if (impl_->renderer) SDL_GetRendererOutputSize(impl_->renderer, width, height);
}

// Draws the list and presents it, returning true only if a present took place. A list equal to the
// one on screen is skipped, so a still picture costs no drawing.
bool Window::Present(const DrawList& list, Renderer& reference) {
    Impl& m = *impl_;
    // Cleared before the early returns, so that Pace holds a frame without a present by the clock.
    m.presented = false;
    if (!m.renderer || list.width <= 0 || list.height <= 0) return false;
    if (!m.dirty && list == m.shown) {
        // A frame with nothing to draw is the time to give freed memory back, once the GPU
        // renderer reports itself settled for this list.
        if (m.gpu && m.gpu->Settled(list)) ReturnFreedMemory();
        return false;
    }
    if (m.gpu) {
        m.gpu->Submit(list);
    } else {
        Framebuffer& frame = m.frame;
        reference.Submit(list, frame);
        // The texture is reused from frame to frame and replaced only when the frame's size
        // changes, as after a resize.
        if (!m.texture || m.textureWidth != frame.width || m.textureHeight != frame.height) {
            if (m.texture) SDL_DestroyTexture(m.texture);
            m.texture = SDL_CreateTexture(m.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, frame.width,
                                          frame.height);
            if (!m.texture) {
                Log::Warning(std::string("Window: no frame texture: ") + SDL_GetError());
                m.textureWidth = m.textureHeight = 0;
                // `shown` and `dirty` are left as they were, so the next call with this list tries
                // again.
                return false;
            }
            m.textureWidth = frame.width;
            m.textureHeight = frame.height;
        }
        // The last argument is the length of a row in bytes, at 4 bytes per pixel: 2160 for a
        // frame 540 wide.
        SDL_UpdateTexture(m.texture, nullptr, frame.rgba.data(), frame.width * 4);
        SDL_SetRenderDrawColor(m.renderer, 0, 0, 0, 255);
        SDL_RenderClear(m.renderer);
        // The frame was rendered at the drawable size, so this copies one to one; during a
        // resize it stretches until the next frame catches up.
        SDL_RenderCopy(m.renderer, m.texture, nullptr, nullptr);
    }
    SDL_RenderPresent(m.renderer);
    // Recorded only after the present, so `shown` matches what the window really got.
    m.shown = list;
    m.dirty = false;
    m.presented = true;
    // The time is taken after SDL_RenderPresent returns, so the interval includes any wait for the
    // display. Presented returns true once, so the message is logged once.
    if (m.pacer->Presented(std::chrono::duration<double>(Clock::now().time_since_epoch()).count()))
        Log::Info("Window: presents come faster than the display refreshes; pacing by the clock");
    return true;
}

std::string Window::Drawing() const {
    return std::string(impl_->gpu ? "gpu" : "reference") + " " + impl_->rendererName;
}

// Seconds to hold a frame by the clock, or 0 when the present's wait is enough. At 60 Hz with
// vsync, a target of 60 gives 0 and a target of 30 gives 1/30. Without vsync, a target of 144 or
// of 0 gives 1/60, since the display's rate is the upper limit.
double Window::PacingPeriod(int targetFps, bool vsync, int refreshHz) {
    const int display = refreshHz > 0 ? refreshHz : 60;
    // With vsync, presenting already waits for the display; sleeping as well to the same
    // rate would only miss refreshes.
    if (vsync && (targetFps <= 0 || targetFps >= display)) return 0;
    const int fps = targetFps <= 0 || targetFps > display ? display : targetFps;
    return 1.0 / fps;
}

// Waits out the rest of the frame and returns the seconds since the previous call, kept between
// 0.0001 and 0.1. While minimised or in the background the period is at least 1/30 s.
double Window::Pace(int targetFps) {
    Impl& m = *impl_;
    const double period = m.pacer ? m.pacer->Period(targetFps, m.presented, m.minimised || m.background) : 0;
    if (period > 0) {
        const auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period));
        auto now = Clock::now();
        // Hold a steady cadence; after a late frame start again from now instead of racing.
        m.deadline += step;
        // At 60 fps a step is about 16.7 ms. A frame ending 20 ms after the last deadline is about
        // 3 ms late: it does not sleep, and the next deadline makes up the time. One ending 50 ms
        // after it is more than a whole step late, so the cadence restarts from now.
        if (m.deadline < now - step) m.deadline = now;
        // Sleep the whole wait: waking a few tens of microseconds late costs a frame
        // nothing, as the next deadline still follows from this one, while spinning the
        // last part awake cost a sixtieth of the frame's budget in CPU, every frame.
        if (m.deadline > now) std::this_thread::sleep_until(m.deadline);
    }
    // Read again after the sleep, so the frame time includes the wait.
    const auto now = Clock::now();
    double dt = std::chrono::duration<double>(now - m.lastFrame).count();
    m.lastFrame = now;
    // While the display does the pacing, the deadline follows the present time, so a switch to the
    // clock starts from here and not from an old deadline.
    if (period <= 0) m.deadline = now;
    return std::clamp(dt, kMinFrameTime, kMaxFrameTime);
}

// Reading the request also clears it, so one press of F12 gives one screenshot.
bool Window::TakeScreenshotRequest() { return std::exchange(impl_->screenshot, false); }

Vec2 Window::WindowToCanvas(Vec2 point, int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    // Covers a window without a size and the zeros left by a failed query, which would otherwise
    // be divided by below.
    if (windowWidth <= 0 || windowHeight <= 0 || drawableWidth <= 0 || drawableHeight <= 0) return {};
    // Window units to pixels: in a 540 by 960 window with 1080 by 1920 pixels, the point (270,
    // 480) becomes (540, 960).
    const Vec2 pixels{point.x * static_cast<float>(drawableWidth) / static_cast<float>(windowWidth),
                      point.y * static_cast<float>(drawableHeight) / static_cast<float>(windowHeight)};
    // Inverts the transform from canvas to pixels, so a press lands on the canvas point drawn
    // under it.
    return Renderer::CanvasToPixels(drawableWidth, drawableHeight).Inverse().Apply(pixels);
}

}  // namespace vorna
