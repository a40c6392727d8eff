/*
 * Checks how the game's window maps pointer positions to canvas units, paces and presents frames,
 * and turns SDL events into input and application notifications. The mapping and pacing tests work
 * on plain numbers and open no window. The rest share a fixture that pushes hand-made events into
 * SDL's queue. PollEvents takes them from there and passes them on to the EventSystem and the
 * World, where the tests read the outcome. Presenting is checked by reading a pixel back from
 * SDL's renderer.
 */
#include "engine/platform/Window.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "engine/platform/FramePacer.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"

namespace vorna {
namespace {

// The tolerance covers expected values written with two decimals: in the wide window 656.25 px at
// 0.5625 px per canvas unit is 1166.666..., given as 1166.67.
void ExpectNear(Vec2 got, Vec2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 0.01f) << what;
    EXPECT_NEAR(got.y, want.y, 0.01f) << what;
}

TEST(WindowToCanvas, MapsWindowPointsOntoTheLetterBoxedCanvas) {
    struct Case {
        const char* what;
        int ww, wh, dw, dh;
        Vec2 point, canvas;
    };
    // Canvas: 1080 x 1920, y up from the bottom-left; window points: y down from the top-left.
    const Case cases[] = {
        {"top-left of an exact-shape window", 540, 960, 540, 960, {0, 0}, {0, 1920}},
        {"bottom-right", 540, 960, 540, 960, {540, 960}, {1080, 0}},
        {"centre", 540, 960, 540, 960, {270, 480}, {540, 960}},
        {"high density: twice the pixels, same points", 540, 960, 1080, 1920, {135, 240}, {270, 1440}},
        // 1920 x 1080: the canvas is 607.5 px wide, centred, so it starts at x = 656.25.
        {"wide window, left edge of the canvas", 1920, 1080, 1920, 1080, {656.25f, 0}, {0, 1920}},
        {"wide window, centre", 1920, 1080, 1920, 1080, {960, 540}, {540, 960}},
        {"wide window, left of the canvas", 1920, 1080, 1920, 1080, {0, 540}, {-1166.67f, 960}},
        // 1000 x 1000: the canvas is 562.5 px wide, centred; high density doubles it all.
        {"square high-density window", 1000, 1000, 2000, 2000, {500, 0}, {540, 1920}},
    };
    // In the high-density row the point (135, 240) is the pixel (270, 480). That canvas is drawn
    // at one pixel per unit, so x is 270 and y, counted from the bottom, is 1920 - 480 = 1440.
    for (const Case& c : cases) {
        ExpectNear(Window::WindowToCanvas(c.point, c.ww, c.wh, c.dw, c.dh), c.canvas, c.what);
        // And back: the renderer draws that canvas point at the pointer's drawable pixel.
        const Vec2 px = Renderer::CanvasToPixels(c.dw, c.dh).Apply(c.canvas);
        // Window points times drawable width over window width give drawable pixels, a factor of 1
        // or 2 in these rows. If the two mappings drifted apart, presses would land beside what is
        // drawn.
        ExpectNear(px, c.point * (static_cast<float>(c.dw) / static_cast<float>(c.ww)), c.what);
    }
    // With every size zero there is no scale to divide by, so the origin is expected instead of an
    // infinite or undefined number.
    ExpectNear(Window::WindowToCanvas({10, 10}, 0, 0, 0, 0), {0, 0}, "no window yet");
}

TEST(Pacing, HoldsTheTargetButNeverAboveTheDisplayAndLeavesTheRestToVsync) {
    struct Case {
        int target;
        bool vsync;
        int hz;
        // Seconds from frame to frame that the clock has to hold; 0 means no sleeping, because
        // vsync does the waiting.
        double period;
    };
    const Case cases[] = {
        {600, true, 60, 0},                                      // the main menu: vsync caps it
        {600, false, 60, 1.0 / 60},                              // no vsync: the display's rate, not a busy 600
        {600, false, 144, 1.0 / 144}, {30, true, 60, 1.0 / 30},  // below the display: sleep to it
        {30, false, 60, 1.0 / 30},    {60, true, 60, 0},        {0, true, 60, 0},  // no target: vsync
        {-1, false, 120, 1.0 / 120},  {-1, false, 0, 1.0 / 60},                    // refresh rate unknown
    };
    // A target of 30 on a 60 Hz display needs the clock even with vsync, which alone would let 60
    // frames through. A target of 0 or -1 sets no limit of its own, and an unknown refresh rate
    // counts as 60 Hz.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Window::PacingPeriod(c.target, c.vsync, c.hz), c.period)
            << c.target << " fps, vsync " << c.vsync << ", " << c.hz << " Hz";
}

TEST(Pacing, AFalseVsyncClaimIsCaughtAndTheClockPacesInstead) {
    struct Case {
        const char* what;
        double interval;  // seconds between presents
        bool trusted;     // vsync still believed afterwards
    };
    const Case cases[] = {
        {"presents a refresh apart: vsync waits", 1.0 / 60, true},
        {"slower than the display (a heavy frame)", 1.0 / 20, true},
        {"presents that never wait", 1.0 / 400, false},
    };
    for (const Case& c : cases) {
        FramePacer p(true, 60);
        int reported = 0;
        // Presented returns true for the present at which belief in vsync ends, so the sum shows
        // how often that was reported. In the fast case sixty presents span 59/400 s, about 0.15
        // s, in which a 60 Hz display refreshes only about nine times.
        for (int i = 0; i < 60; ++i) reported += p.Presented(i * c.interval) ? 1 : 0;
        EXPECT_EQ(p.vsyncTrusted(), c.trusted) << c.what;
        EXPECT_EQ(reported, c.trusted ? 0 : 1) << c.what << ": said once";
        // The arguments are the target rate, whether the frame was presented, and whether the
        // window is minimised. Once the claim is dropped, the clock takes over at the display's
        // rate.
        EXPECT_DOUBLE_EQ(p.Period(0, true, false), c.trusted ? 0 : 1.0 / 60) << c.what;
    }
    // A few fast presents (a burst after a stall) do not condemn vsync.
    FramePacer burst(true, 60);
    double t = 0;
    for (int round = 0; round < 10; ++round) {
        // Each round has five presents 1 ms apart and then one a full refresh later. Fifty of the
        // sixty are fast, but they come in short runs, and that must leave vsync believed.
        for (int i = 0; i < 5; ++i) burst.Presented(t += 0.001);
        burst.Presented(t += 1.0 / 60);
    }
    EXPECT_TRUE(burst.vsyncTrusted());

    // Frames that present nothing wait for nothing: the clock holds them to the rate.
    FramePacer p(true, 60);
    EXPECT_DOUBLE_EQ(p.Period(0, false, false), 1.0 / 60);
    EXPECT_DOUBLE_EQ(p.Period(30, false, false), 1.0 / 30);
    // Minimised, 30 frames a second at most, whatever the target.
    EXPECT_DOUBLE_EQ(p.Period(60, true, true), 1.0 / 30);
    // The minimised limit only lowers the rate: a target of 20 is already below 30 and stays as it
    // is.
    EXPECT_DOUBLE_EQ(p.Period(20, true, true), 1.0 / 20);
}

// Counts the application notifications a component gets.
class Notes : public Component {
public:
    // One list for all callbacks, so a single comparison checks order and number together.
    std::vector<std::string> seen;
    void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
    void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
    void OnApplicationQuit() override { seen.push_back("quit"); }
};

// A real window on SDL's dummy video driver, fed events as the system would send them.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before the window opens, as SDL reads the variable when video starts. The
        // final 0 keeps a driver already chosen in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        std::string error;
        // Skipping in SetUp also skips the test body, so no test runs with the pointers below
        // still null.
        if (!window_.Open("Vorna", &error)) GTEST_SKIP() << "no window: " << error;
        auto root = std::make_unique<GameObject>("Root");
        // The component pointers are borrowed. Their objects are moved into the world along with
        // the root, so the pointers hold only while this scene is installed.
        notes_ = root->AddComponent<Notes>();
        auto fieldObject = std::make_unique<GameObject>("Field");
        field_ = fieldObject->AddComponent<InputField>();
        root->AddChild(std::move(fieldObject));
        std::vector<std::unique_ptr<GameObject>> roots;
        roots.push_back(std::move(root));
        world_.InstallScene("T", std::move(roots));
        sdlWindow_ = SDL_GetWindowFromID(1);
        // The SDL handle is found by its id, which SDL counts up from 1. A few more ids are tried
        // in case the first is not in use.
        for (Uint32 id = 1; !sdlWindow_ && id < 16; ++id) sdlWindow_ = SDL_GetWindowFromID(id);
        ASSERT_NE(sdlWindow_, nullptr);
        // Opening a window can queue events of its own. They are collected and thrown away, one
        // frame is run, and its notifications are forgotten, so each test starts from an empty
        // queue and an empty list.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        Poll();
        notes_->seen.clear();
    }

    // One frame as the tests see it: queued events are delivered first, then the world takes a
    // step. The result is PollEvents' answer to whether the window stays open.
    bool Poll() {
        const bool open = window_.PollEvents(events_, world_);
        world_.Step(1.0 / 60);
        return open;
    }
    Vec2 WindowSize() const {
        int w = 0, h = 0;
        SDL_GetWindowSize(sdlWindow_, &w, &h);
        return {static_cast<float>(w), static_cast<float>(h)};
    }
    // SDL keeps motion and button data in different members of one union, so the type decides
    // which is filled. SDL_TOUCH_MOUSEID as the source marks a mouse event that SDL made from a
    // touch.
    void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
            e.motion.windowID = SDL_GetWindowID(sdlWindow_);
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
            e.button.windowID = SDL_GetWindowID(sdlWindow_);
        }
        SDL_PushEvent(&e);
    }
    // SDL gives finger positions as fractions of the window from 0 to 1, with y down, unlike the
    // mouse's whole window points.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    // A repeat other than 0 marks the presses the system generates while a key is held.
    void Key(SDL_Keycode key, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.repeat = repeat;
        e.key.windowID = SDL_GetWindowID(sdlWindow_);
        SDL_PushEvent(&e);
    }
    void WindowEvent(SDL_WindowEventID what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(what);
        e.window.windowID = SDL_GetWindowID(sdlWindow_);
        SDL_PushEvent(&e);
    }
    // For events whose type alone says everything, such as quitting or entering the background.
    void Push(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
    }

    Window window_;
    World world_;
    // Built from world_, so it must stay declared after it: members are constructed in the order
    // of declaration.
    EventSystem events_{world_};
    SDL_Window* sdlWindow_ = nullptr;
    Notes* notes_ = nullptr;
    InputField* field_ = nullptr;
};

// One rectangle over the whole canvas, in a colour whose channels differ, so a swapped
// order shows.
DrawList Flood(int w, int h, Color c) {
    DrawList list;
    list.width = w;
    list.height = h;
    list.canvasToPixels = Renderer::CanvasToPixels(w, h);
    list.canvas = {0, 0, w, h};
    DrawItem it;
    it.quad.toPixels = list.canvasToPixels;
    // Reaches 10 units past the canvas on all sides so that no edge is left uncovered; the clip
    // cuts it back to the drawable.
    it.quad.rect = {{-10, -10}, {1090, 1930}};
    it.color = c;
    it.clip = list.canvas;
    list.items.push_back(it);
    return list;
}

TEST_F(WindowTest, PresentsTheFrameAsDrawnAndOnlyWhenItChanged) {
    int w = 0, h = 0;
    window_.DrawableSize(&w, &h);
    ASSERT_GT(w, 0);
    EXPECT_GT(h, w);
    Renderer reference;
    // Channels written as n/255 come back as exact bytes, so the pixel can be compared without a
    // tolerance.
    const DrawList orange = Flood(w, h, Color(200 / 255.f, 100 / 255.f, 30 / 255.f, 1));
    EXPECT_TRUE(window_.Present(orange, reference));
    auto centre = [&] {
        std::array<Uint8, 4> px{};
        const SDL_Rect one{w / 2, h / 2, 1, 1};
        // RGBA32 puts the bytes in the order red, green, blue, alpha on any machine. The 4 is the
        // length of a row of one pixel.
        EXPECT_EQ(SDL_RenderReadPixels(SDL_GetRenderer(sdlWindow_), &one, SDL_PIXELFORMAT_RGBA32, px.data(), 4), 0)
            << SDL_GetError();
        return px;
    };
    EXPECT_EQ(centre(), (std::array<Uint8, 4>{200, 100, 30, 255})) << window_.Drawing();

    // The same frame again costs nothing: not drawn, not presented.
    EXPECT_FALSE(window_.Present(orange, reference));
    // This list is built anew with the same content, so frames must be compared by what they hold
    // and not by object.
    EXPECT_FALSE(window_.Present(Flood(w, h, Color(200 / 255.f, 100 / 255.f, 30 / 255.f, 1)), reference));
    // A change is drawn; so is an unchanged frame once the system lost the window's pixels.
    EXPECT_TRUE(window_.Present(Flood(w, h, Color(0, 1, 0, 1)), reference));
    EXPECT_FALSE(window_.Present(Flood(w, h, Color(0, 1, 0, 1)), reference));
    // The exposure reaches the window only through a Poll. After it the same green frame counts as
    // needing a redraw.
    WindowEvent(SDL_WINDOWEVENT_EXPOSED);
    Poll();
    EXPECT_TRUE(window_.Present(Flood(w, h, Color(0, 1, 0, 1)), reference));
    EXPECT_EQ(centre()[1], 255);

    // A new size (the player resized the window) makes a new frame.
    EXPECT_TRUE(window_.Present(Flood(w / 2, h / 2, Color(0, 1, 0, 1)), reference));
    // The returned step must be positive and at most 0.1 s, even though reading pixels and drawing
    // took time before it.
    const double dt = window_.Pace(30);
    EXPECT_GT(dt, 0);
    EXPECT_LE(dt, 0.1);
}

TEST_F(WindowTest, MouseIsThePointerInCanvasUnitsAndSynthesisedMouseIsIgnored) {
    const Vec2 size = WindowSize();
    const int cx = static_cast<int>(size.x / 2), cy = static_cast<int>(size.y / 2);
    Mouse(SDL_MOUSEBUTTONDOWN, cx, cy);
    Poll();
    EXPECT_TRUE(events_.pointerPressedThisFrame());
    auto canvas = [&](int x, int y) {
        const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
        // The window size stands in for the drawable size too. Density cancels out of this
        // mapping, so only the shape of the window matters.
        return Window::WindowToCanvas({static_cast<float>(x), static_cast<float>(y)}, w, h, w, h);
    };
    ExpectNear(events_.pointerPosition(), canvas(cx, cy), "press");
    // The centre is cut to whole points, so it can be off by part of a point; hence the tolerance
    // of 3 units.
    EXPECT_NEAR(events_.pointerPosition().x, 540, 3);
    EXPECT_NEAR(events_.pointerPosition().y, 960, 3);

    Mouse(SDL_MOUSEMOTION, cx, 0);
    Poll();
    EXPECT_TRUE(events_.pointerDown());
    ExpectNear(events_.pointerPosition(), canvas(cx, 0), "drag to the top edge");
    EXPECT_NEAR(events_.pointerPosition().y, 1920, 3);

    // The mouse copy SDL makes of a touch would press a second time.
    Mouse(SDL_MOUSEBUTTONUP, cx, 0, SDL_TOUCH_MOUSEID);
    Poll();
    EXPECT_TRUE(events_.pointerDown());
    Mouse(SDL_MOUSEBUTTONUP, cx, 0);
    Poll();
    EXPECT_TRUE(events_.pointerReleasedThisFrame());
    EXPECT_FALSE(events_.pointerDown());
}

TEST_F(WindowTest, FirstFingerIsThePointerAndOtherFingersAreIgnored) {
    // Expected at a quarter of 1080, which is 270, and, with y turned upwards, at 1920 x (1 -
    // 0.75) = 480.
    Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f);
    // If this copy were used, the pointer would jump to the top-left corner and the position
    // checks would fail.
    Mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_TOUCH_MOUSEID);
    Poll();
    EXPECT_TRUE(events_.pointerPressedThisFrame());
    EXPECT_NEAR(events_.pointerPosition().x, 270, 1);
    EXPECT_NEAR(events_.pointerPosition().y, 480, 1);
    // The second finger goes through a whole press, move and release. Its release must not lift
    // the pointer, nor its movement shift it.
    Finger(SDL_FINGERDOWN, 8, 0.9f, 0.1f);
    Finger(SDL_FINGERMOTION, 8, 0.9f, 0.2f);
    Finger(SDL_FINGERUP, 8, 0.9f, 0.2f);
    Poll();
    EXPECT_TRUE(events_.pointerDown());
    EXPECT_NEAR(events_.pointerPosition().x, 270, 1);
    // Move and release come in one batch, so the pointer must be released at the position it moved
    // to.
    Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f);
    Finger(SDL_FINGERUP, 7, 0.5f, 0.5f);
    Poll();
    EXPECT_TRUE(events_.pointerReleasedThisFrame());
    EXPECT_NEAR(events_.pointerPosition().x, 540, 1);
    EXPECT_NEAR(events_.pointerPosition().y, 960, 1);
}

TEST_F(WindowTest, KeysAndTextReachTheFocusedField) {
    field_->OnPointerClick({});
    ASSERT_TRUE(field_->focused());
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The last two bytes are a single Cyrillic letter in UTF-8. The first backspace has to remove
    // both and the second the "b", which leaves "A"; deleting byte by byte would leave "Ab".
    SDL_strlcpy(text.text.text, "Ab\xD0\x96", sizeof text.text.text);
    SDL_PushEvent(&text);
    Key(SDLK_BACKSPACE);
    Key(SDLK_BACKSPACE, 1);  // held down: keeps deleting
    Poll();
    EXPECT_EQ(field_->text, "A");
    Key(SDLK_RETURN);
    Poll();
    EXPECT_FALSE(field_->focused());

    Key(SDLK_ESCAPE);
    Poll();
    EXPECT_TRUE(events_.backPressedThisFrame());
    // The system's back key, as on Android, must count the same as Escape.
    Key(SDLK_AC_BACK);
    Poll();
    EXPECT_TRUE(events_.backPressedThisFrame());
    Key(SDLK_ESCAPE, 1);  // auto-repeat is not a second "back"
    Poll();
    EXPECT_FALSE(events_.backPressedThisFrame());

    EXPECT_FALSE(window_.TakeScreenshotRequest());
    Key(SDLK_F12);
    Poll();
    // Taking the request also clears it, so one key press gives one screenshot.
    EXPECT_TRUE(window_.TakeScreenshotRequest());
    EXPECT_FALSE(window_.TakeScreenshotRequest());
}

TEST_F(WindowTest, MinimiseBackgroundAndFocusBecomeNotifications) {
    WindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    Push(SDL_APP_WILLENTERBACKGROUND);  // both at once: one pause
    Poll();
    // Removes only one of the two reasons for the pause. The resume has to wait until the window
    // is restored too.
    Push(SDL_APP_DIDENTERFOREGROUND);
    Poll();  // still minimised
    WindowEvent(SDL_WINDOWEVENT_RESTORED);
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Poll();
    EXPECT_EQ(notes_->seen, (std::vector<std::string>{"pause", "resume", "blur", "focus"}));
}

TEST_F(WindowTest, ClosingQuitsOnce) {
    EXPECT_TRUE(Poll());
    Push(SDL_QUIT);
    // Two requests to close arrive in the same batch, yet the component may hear of the quit only
    // once.
    WindowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_FALSE(window_.PollEvents(events_, world_));
    EXPECT_TRUE(world_.quitRequested());
    // The queue is empty now, but the window has to keep answering that it is closed, without a
    // second notification.
    EXPECT_FALSE(window_.PollEvents(events_, world_));
    EXPECT_EQ(notes_->seen, std::vector<std::string>{"quit"});
}

}  // namespace
}  // namespace vorna
