/*
 * Drives the engine's window through SDL's own event queue and checks what comes out in the
 * engine's state. The helpers push window, mouse, finger and key events, a run of frames pumps
 * them, and the tests then look at focus, pause, quit, size, touches and the back key. Pushed
 * events have no effect until a frame runs, so each push is followed by one before the checks.
 * Other tests cover size fitting, the size variable, clearing and presenting, and running without
 * a window.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "platform/engine/Window.h"
#include "platform/engine/render/RenderPipeline.h"
#include "tests/support/WorldFixture.h"

using engine::Engine;
using engine::Input;
using engine::Vec2;
using engine::Window;

namespace {

class WindowTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        // SDL reads this variable when its video part starts, so it must be set before a window
        // opens. With overwrite 0, a driver chosen outside the test stays in force.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        // A size left in the environment would change the default size that several tests expect.
        unsetenv("KEYRUN_WINDOW_SIZE");
        WorldFixture::SetUp();
    }

    void OpenWindow() {
        ASSERT_TRUE(Window::Open()) << SDL_GetError();
        ASSERT_NE(Window::NativeWindow(), nullptr);
        ASSERT_NE(Window::NativeRenderer(), nullptr);
    }

    static Uint32 Id() { return SDL_GetWindowID(Window::NativeWindow()); }

    // SDL numbers windows from 1, so 0 is free to mean the test's own window. Without an open
    // window there is no valid id to fall back on.
    static void PushWindowEvent(Uint8 what, Uint32 windowId = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = windowId ? windowId : Id();
        e.window.event = what;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // The default `which` of 0 stands for an ordinary mouse; SDL_TOUCH_MOUSEID marks a button
    // event that SDL derived from a touch.
    static void PushMouseButton(bool down, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = Id();
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    // SDL gives finger positions as fractions of the window, 0 to 1 with y going down, not as
    // pixels. The touch device is the same for each call, so fingers differ by `finger` alone.
    static void PushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 7;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    static void PushKey(SDL_Keycode key, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = Id();
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.sym = key;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    static SDL_Color PixelAt(int x, int y) {
        Uint8 rgba[4] = {};
        SDL_Rect r{x, y, 1, 1};
        // RGBA32 puts the bytes in the order r, g, b, a on any byte order, so the array can be
        // indexed directly. The pitch of 4 is one pixel's row.
        EXPECT_EQ(SDL_RenderReadPixels(Window::NativeRenderer(), &r, SDL_PIXELFORMAT_RGBA32, rgba, 4), 0)
            << SDL_GetError();
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }
};

// Quits after a number of frames, so a test whose quit never arrives still ends.
class QuitAfter : public engine::Component {
public:
    explicit QuitAfter(int frames) : frames_(frames) {}
    void Update() override {
        // The count drops before the test, so QuitAfter(300) fires in its 300th Update, not one
        // later.
        if (--frames_ <= 0) {
            fired = true;
            Engine::Quit();
        }
    }
    bool fired = false;

private:
    int frames_;
};

}  // namespace

TEST_F(WindowTest, OpensAPortraitResizableWindowThatFitsTheDisplay) {
    OpenWindow();
    EXPECT_TRUE(Window::IsOpen());
    EXPECT_STREQ(SDL_GetWindowTitle(Window::NativeWindow()), "keyrun");
    EXPECT_TRUE(SDL_GetWindowFlags(Window::NativeWindow()) & SDL_WINDOW_RESIZABLE);
    EXPECT_GT(Window::Height(), Window::Width());
    // 540 / 960 is 0.5625. Scaling to the display rounds to whole pixels, which shifts the ratio
    // slightly, hence the tolerance.
    EXPECT_NEAR(static_cast<double>(Window::Width()) / Window::Height(), 540.0 / 960.0, 0.01);
    SDL_Rect usable{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    EXPECT_LE(Window::Height(), usable.h);
    EXPECT_LE(Window::Width(), usable.w);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(Window::NativeRenderer(), &w, &h);
    // Window size and renderer output must agree, as touch positions and drawing are both given in
    // these pixels.
    EXPECT_EQ(w, Window::Width());
    EXPECT_EQ(h, Window::Height());
    EXPECT_TRUE(Window::Open()) << "a second open keeps the window";
}

TEST_F(WindowTest, SizeFitsTheUsableArea) {
    struct Case {
        int w, h, usableW, usableH;
        Window::Size expected;
    };
    // The tighter side sets the scale, and the size never grows. For 1366x720 the height gives 720
    // / 960 = 0.75, so 540 becomes 405. For 400x2000 the width gives 400 / 540, about 0.741, so
    // 960 becomes 711.
    const Case cases[] = {
        {540, 960, 1366, 768 - 48, {405, 720}},  // a small landscape desktop: scaled down by height
        {540, 960, 1080, 1920, {540, 960}},      // room enough: unchanged
        {540, 960, 400, 2000, {400, 711}},       // narrow: scaled down by width
        {0, 0, 0, 0, {540, 960}},                // unknown display: the default
    };
    for (const auto& c : cases) {
        const auto got = Window::FitSize(c.w, c.h, c.usableW, c.usableH);
        EXPECT_EQ(got.width, c.expected.width) << c.usableW << "x" << c.usableH;
        EXPECT_EQ(got.height, c.expected.height) << c.usableW << "x" << c.usableH;
    }
}

TEST_F(WindowTest, SizeFromTheEnvironment) {
    setenv("KEYRUN_WINDOW_SIZE", "300x500", 1);
    engine::WindowOptions options;
    // Zero leaves the size open, so the environment or else the default fills it in. Fitting is
    // off because a small display could otherwise shrink 300x500.
    options.width = options.height = 0;
    options.fitToDisplay = false;
    ASSERT_TRUE(Window::Open(options));
    EXPECT_EQ(Window::Width(), 300);
    EXPECT_EQ(Window::Height(), 500);
    // Opening again while a window is open keeps the old one, so it has to be closed before the
    // next size can apply.
    Window::Close();

    // The height is missing, so the whole value is dropped with a warning; the valid 300 is not
    // used on its own.
    setenv("KEYRUN_WINDOW_SIZE", "300x", 1);
    ASSERT_TRUE(Window::Open(options));
    EXPECT_EQ(Window::Width(), Window::DEFAULT_WIDTH);
    EXPECT_TRUE(LogLines().Contains("KEYRUN_WINDOW_SIZE", engine::LogLevel::Warning));
    unsetenv("KEYRUN_WINDOW_SIZE");
}

TEST_F(WindowTest, QuitEventEndsRun) {
    OpenWindow();
    // If the quit event were ignored, Run would not return by itself; this ends it after 300
    // frames and `fired` tells the two endings apart.
    auto& safety = engine::GameObject::Create("safety").AddComponent<QuitAfter>(300);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    const int before = engine::Time::FrameCount();
    Engine::Run();
    EXPECT_FALSE(safety.fired) << "the loop ran until the safety stop";
    EXPECT_EQ(engine::Time::FrameCount() - before, 1) << "quit in the frame that pumped the event";
}

TEST_F(WindowTest, WindowEventsDriveTheEngine) {
    OpenWindow();
    // The finger stays down, so the focus loss below has a touch to cancel.
    Input::InjectTouchBegin(3, {10, 10});
    RunFrames(1);

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    RunFrames(1);
    EXPECT_FALSE(Engine::Focused());
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Canceled);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    RunFrames(1);
    EXPECT_TRUE(Engine::Focused());
    // A canceled touch shows for one frame, so that game code can react to it, and is gone in the
    // next.
    EXPECT_EQ(Input::TouchCount(), 0);

    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    RunFrames(1);
    EXPECT_TRUE(Engine::Paused());
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    RunFrames(1);
    EXPECT_FALSE(Engine::Paused());

    // The id matches no window of the engine, so closing that one must not end the game.
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE, Id() + 100);  // another window's
    RunFrames(1);
    EXPECT_FALSE(Engine::QuitRequested());
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    RunFrames(1);
    EXPECT_TRUE(Engine::QuitRequested());
}

TEST_F(WindowTest, ResizeUpdatesTheSize) {
    OpenWindow();
    SDL_SetWindowSize(Window::NativeWindow(), 300, 620);
    // The new size is picked up when a frame handles SDL's resize event.
    RunFrames(1);
    EXPECT_EQ(Window::Width(), 300);
    EXPECT_EQ(Window::Height(), 620);
}

// SDL counts y from the top and the engine from the bottom, so y is flipped. Mouse row 0 becomes h
// - 1, the last pixel row, while a finger at 0.25 becomes h * 0.75 and one at 1 becomes 0.
TEST_F(WindowTest, MouseAndFingersBecomeTouchesInScreenPixels) {
    OpenWindow();
    const float h = static_cast<float>(Window::Height());
    const float w = static_cast<float>(Window::Width());

    PushMouseButton(true, 10, 0);                      // top row of the window
    PushMouseButton(true, 50, 50, SDL_TOUCH_MOUSEID);  // made up by SDL from a touch: dropped
    RunFrames(1);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, Input::MOUSE_FINGER_ID);
    EXPECT_EQ(Input::GetTouch(0).position, (Vec2{10, h - 1}));
    PushMouseButton(false, 10, 0);
    // One frame reports the release and the next drops the touch, so the finger checks start from
    // an empty list.
    RunFrames(2);

    PushFinger(SDL_FINGERDOWN, 1001, 0.5f, 0.25f);
    // SDL's finger ids can be large; the engine hands out small ones in order of arrival, here 1
    // and 2.
    PushFinger(SDL_FINGERDOWN, 1002, 0.f, 1.f);
    RunFrames(1);
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(0).position, (Vec2{w * 0.5f, h * 0.75f}));
    EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
    EXPECT_EQ(Input::GetTouch(1).position, (Vec2{0, 0}));

    PushFinger(SDL_FINGERMOTION, 1001, 0.5f, 0.5f);
    PushFinger(SDL_FINGERUP, 1002, 0.f, 1.f);
    RunFrames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).position, (Vec2{w * 0.5f, h * 0.5f}));
    // The lifted finger is still listed in the frame that ends it, so index 1 stays valid here.
    EXPECT_EQ(Input::GetTouch(1).phase, engine::TouchPhase::Ended);

    // Finger 1001 is still down and holds id 1, so the newcomer gets 2, the lowest one free.
    PushFinger(SDL_FINGERDOWN, 1003, 0.1f, 0.1f);  // takes the freed id
    RunFrames(1);
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
}

TEST_F(WindowTest, BackKeyFromSdl) {
    OpenWindow();
    PushKey(SDLK_AC_BACK, true);
    RunFrames(1);
    EXPECT_TRUE(Input::BackKeyDown());
    PushKey(SDLK_AC_BACK, true, true);  // auto-repeat is not a new press
    RunFrames(1);
    EXPECT_FALSE(Input::BackKeyDown());
    PushKey(SDLK_AC_BACK, false);
    // Escape and AC_BACK both count as Key::Back. With one released and the other pressed in the
    // same frame, the press and the release are both reported.
    PushKey(SDLK_ESCAPE, true);
    RunFrames(1);
    EXPECT_TRUE(Input::BackKeyDown());
    EXPECT_TRUE(Input::GetKeyUp(engine::Key::Back));
}

TEST_F(WindowTest, UndrawnFramesAreClearedAndPresenterReplacesThat) {
    OpenWindow();
    engine::RenderPipeline::SetRenderer(nullptr);  // the window alone, without the pipeline drawing into it
    Window::SetClearColor(engine::Color(1, 0, 0));
    RunFrames(1);
    SDL_Color c = PixelAt(5, 5);
    EXPECT_EQ((std::array<int, 3>{c.r, c.g, c.b}), (std::array<int, 3>{255, 0, 0}));

    int presented = 0;
    Window::SetPresenter([&] {
        ++presented;
        SDL_SetRenderDrawColor(Window::NativeRenderer(), 0, 255, 0, 255);
        SDL_RenderClear(Window::NativeRenderer());
        SDL_RenderPresent(Window::NativeRenderer());
    });
    RunFrames(3);
    // The presenter runs once a frame, so three frames give three calls.
    EXPECT_EQ(presented, 3);
    c = PixelAt(5, 5);
    EXPECT_EQ((std::array<int, 3>{c.r, c.g, c.b}), (std::array<int, 3>{0, 255, 0})) << "not cleared over";
    // The presenter captures the local `presented` by reference, so it must be removed before this
    // test returns.
    Window::SetPresenter({});
}

// Open answers false because there is no window, yet this is a normal way to run: the size reports
// 540x960, and frames and injected input go on working.
TEST_F(WindowTest, HeadlessRunsWithoutAWindow) {
    engine::WindowOptions options;
    options.headless = true;
    EXPECT_FALSE(Window::Open(options));
    EXPECT_FALSE(Window::IsOpen());
    EXPECT_EQ(Window::NativeWindow(), nullptr);
    EXPECT_EQ(Window::Width(), 540);
    EXPECT_EQ(Window::Height(), 960);
    Input::InjectTap(1, {1, 1});
    RunFrames(1);
    EXPECT_EQ(Input::TouchCount(), 1);
}

TEST_F(WindowTest, NoVideoDriverMeansHeadless) {
    // The driver name is read when SDL video starts. If an earlier test in the process already
    // started it, the bad name below would have no effect.
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "video already started in this process";
    // Copied into a string because the setenv below may invalidate the pointer getenv returned.
    const std::string saved = std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "";
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(Window::Open());
    // Put back before the remaining checks, so later tests start video with the usual driver.
    setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    EXPECT_FALSE(Window::IsOpen());
    EXPECT_TRUE(LogLines().Contains("running headless", engine::LogLevel::Warning));
    RunFrames(2);  // frames go on
}
