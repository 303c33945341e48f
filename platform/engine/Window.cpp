/*
 * Opens one SDL window with a renderer, feeds its events to Input and Engine, and has a picture
 * shown each frame. All functions work on a single shared WindowState. Open() fills it, hands
 * Input the two pump functions and finally attaches the render pipeline; Close() undoes this in
 * reverse dependency order. SDL events go from a pump to HandleEvent(), which converts
 * coordinates, keys and finger ids. At the end of a frame the presented flag decides whether the
 * window must be cleared instead. Without a display the state still holds a size, so callers can
 * run headless.
 */
#include "platform/engine/Window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/FrameHooks.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reset.h"
#include "platform/engine/WindowRenderer.h"
#include "platform/engine/render/SdlRenderer.h"

namespace engine {
namespace {

// The handles are null and windowId is 0 while no window is open, and the functions below test the
// handles for that. The presenter, clear colour and size outlive Close(); a reset puts them back
// to these defaults.
struct WindowState {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool videoStarted = false;  // our share of SDL's video subsystem
    // Taken from what SDL reports about the renderer it created, not from what was asked for,
    // since Open() may fall back to another kind.
    bool software = false;
    Uint32 windowId = 0;
    int width = Window::DEFAULT_WIDTH;  // drawable pixels
    int height = Window::DEFAULT_HEIGHT;
    float pointsToPixelsX = 1, pointsToPixelsY = 1;  // window coordinates (mouse) to drawable pixels
    std::function<void()> presenter;
    bool presented = false;  // this frame
    Color clear = Color::FromBytes(24, 24, 32);
    // Touch-screen fingers by SDL's (device, finger) to our small ids.
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers;
};

// Created on first use and never deleted, so it stays usable while other statics are destroyed.
// The reset function calls State() itself, so it must not run during registration: the static is
// still being initialised then.
WindowState& State() {
    static WindowState* state = [] {
        auto* s = new WindowState();
        RegisterReset([] {
            // Close first: overwriting the state would lose the SDL handles while the window still
            // exists.
            Window::Close();
            State() = WindowState();
        });
        return s;
    }();
    return *state;
}

// The window's pixels were lost or shown again: the next frame is drawn and shown whole.
void RedrawWhole() {
    // Current() may be null, as when nothing is attached; there is then nothing to invalidate.
    if (SdlRenderer* r = WindowRenderer::Current()) r->Invalidate();
}

// Called from both Open() and SetPresenter(), in either order; the once flag keeps the hooks from
// being registered twice.
void RegisterFrameHooks() {
    static std::once_flag once;
    std::call_once(once, [] {
        FrameHooks::Register(FramePhase::Render, "Window.Present", [] {
            auto& s = State();
            if (!s.renderer || !s.presenter) return;
            // Called through a copy, so a presenter that calls SetPresenter() does not destroy the
            // function that is still running.
            auto presenter = s.presenter;
            presenter();
            s.presented = true;
        });
        FrameHooks::Register(FramePhase::EndOfFrame, "Window.ClearIfUndrawn", [] {
            auto& s = State();
            // Reached with presented false when there is no presenter and nobody called
            // NotePresented(). While paused the window is left as it was.
            if (s.renderer && !s.presented && !Engine::Paused()) {
                const auto c = s.clear;
                // A texture may still be bound as the target; null directs the clear to the window
                // itself.
                SDL_SetRenderTarget(s.renderer, nullptr);
                // Colour components 0..1 become bytes by rounding: 0.5 gives 127.5, which lround
                // takes to 128.
                SDL_SetRenderDrawColor(s.renderer, static_cast<Uint8>(std::lround(Clamp01(c.r) * 255)),
                                       static_cast<Uint8>(std::lround(Clamp01(c.g) * 255)),
                                       static_cast<Uint8>(std::lround(Clamp01(c.b) * 255)), 255);
                SDL_RenderClear(s.renderer);
                SDL_RenderPresent(s.renderer);
                // The clear wiped the picture, so a renderer that redraws just the changes must
                // start again from a whole frame.
                RedrawWhole();
            }
            // Reset on paused frames too, so a frame's flag never carries over into the next.
            s.presented = false;
        });
    });
}

// "WxH" from KEYRUN_WINDOW_SIZE, within sane bounds.
bool SizeFromEnvironment(int& width, int& height) {
    // On a missing or refused value the outputs stay untouched, so the caller's defaults survive.
    const char* v = std::getenv("KEYRUN_WINDOW_SIZE");
    if (!v || !*v) return false;
    int w = 0, h = 0;
    char x = 0, rest = 0;
    // Exactly three conversions means nothing follows the height: "1280x720" gives 3, while
    // "1280x720p" also fills rest, gives 4 and is refused. Both sides must lie in 64..8192, limits
    // included.
    if (std::sscanf(v, "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X') || w < 64 || h < 64 ||
        w > 8192 || h > 8192) {
        Log::Warning(std::string("[Window] ignoring KEYRUN_WINDOW_SIZE \"") + v + "\" (expected WxH)");
        return false;
    }
    width = w;
    height = h;
    return true;
}

// Without a graphics device OpenGL is a software rasteriser too (Mesa's llvmpipe), slower for this
// picture than SDL's own software renderer (which redraws only what changed) and about 100 MB heavier.
// SDL_RENDER_DRIVER, when set, decides instead.
bool PreferSoftwareRenderer() {
    const char* forced = std::getenv("SDL_RENDER_DRIVER");
    if (forced && *forced) return false;
#ifdef __linux__
    std::error_code ec;
    // With the error code overload a missing directory yields an empty range instead of an
    // exception, so the loop is skipped and the software renderer is chosen. An entry such as
    // card0 or renderD128 counts as a graphics device.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return false;
    }
    // The window's surface straight to the display, without SDL's probe of OpenGL for it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return true;
#else
    return false;
#endif
}

// Recomputes size and scale from scratch, so repeated calls do no harm. It needs the renderer for
// true pixel sizes; without one, window points stand in for pixels.
void UpdateSize() {
    auto& s = State();
    if (!s.window) return;
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(s.window, &ww, &wh);
    if (!s.renderer || SDL_GetRendererOutputSize(s.renderer, &pw, &ph) != 0 || pw <= 0 || ph <= 0) {
        pw = ww;
        ph = wh;
    }
    // A zero size keeps the last good values, so Width() and Height() do not drop to 0.
    if (pw <= 0 || ph <= 0) return;
    s.width = pw;
    s.height = ph;
    // A window 800 points wide with 1600 pixels of output gives 2.
    s.pointsToPixelsX = ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.f;
    s.pointsToPixelsY = wh > 0 ? static_cast<float>(ph) / static_cast<float>(wh) : 1.f;
}

// Window coordinates (y down, points) to screen pixels (y up).
Vec2 MouseToScreen(int x, int y) {
    auto& s = State();
    // Flipping starts from the last row: at scale 1 and height 720, y = 0 becomes 719 and y = 719
    // becomes 0.
    const float px = std::floor(static_cast<float>(x) * s.pointsToPixelsX);
    const float py = std::floor(static_cast<float>(y) * s.pointsToPixelsY);
    return {px, static_cast<float>(s.height) - 1.f - py};
}

// Normalised touch coordinates (0..1, y down) to screen pixels (y up).
Vec2 FingerToScreen(float x, float y) {
    auto& s = State();
    // Already a share of the window, so the points-to-pixels scale plays no part: y = 0.25 at
    // height 800 gives 600.
    return {x * static_cast<float>(s.width), (1.f - y) * static_cast<float>(s.height)};
}

// Pass allocate just for a finger going down. For moves and lifts an unknown finger gives -1,
// which callers drop; this happens when focus was lost in mid-touch and the map was cleared.
int FingerId(SDL_TouchID device, SDL_FingerID finger, bool allocate) {
    auto& map = State().fingers;
    const auto key = std::make_pair(device, finger);
    if (auto it = map.find(key); it != map.end()) return it->second;
    if (!allocate) return -1;
    // The lowest id above the mouse's that no finger holds.
    int id = Input::MOUSE_FINGER_ID + 1;
    while (std::any_of(map.begin(), map.end(), [id](const auto& kv) { return kv.second == id; })) ++id;
    // Ids are reused once freed: if the lowest two are held and the first finger lifts, the next
    // finger down gets the first id again.
    map[key] = id;
    return id;
}

// Buttons beyond these three, such as side buttons, give nullopt and the event is dropped.
std::optional<MouseButton> ToMouseButton(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT:
            return MouseButton::Left;
        case SDL_BUTTON_RIGHT:
            return MouseButton::Right;
        case SDL_BUTTON_MIDDLE:
            return MouseButton::Middle;
        default:
            return std::nullopt;
    }
}

// The three range checks need Key's letters, digits and function keys to be consecutive and in
// SDL's order: SDLK_c is SDLK_a + 2, so it becomes Key::A + 2. Reordering that enum would break
// them silently. Unmapped keys give Key::None, which HandleEvent() does not pass on.
Key ToKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Digit0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_AC_BACK:
            return Key::Back;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_BACKQUOTE:
            return Key::BackQuote;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_LSHIFT:
            return Key::LeftShift;
        case SDLK_RSHIFT:
            return Key::RightShift;
        case SDLK_LCTRL:
            return Key::LeftControl;
        case SDLK_RCTRL:
            return Key::RightControl;
        case SDLK_LALT:
            return Key::LeftAlt;
        case SDLK_RALT:
            return Key::RightAlt;
        default:
            return Key::None;
    }
}

void HandleWindowEvent(const SDL_WindowEvent& e) {
    auto& s = State();
    // Skips events for other windows, and those still queued for a window closed since, as Close()
    // sets windowId to 0.
    if (e.windowID != s.windowId) return;
    switch (e.event) {
        case SDL_WINDOWEVENT_CLOSE:
            Engine::Quit();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            Engine::SetPaused(true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            Engine::SetPaused(false);
            RedrawWhole();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            RedrawWhole();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            Engine::SetFocused(false);
            // Releases that happen while unfocused may never arrive, so input is cancelled here.
            // The finger map is emptied with it, so later moves of a cancelled touch find no id
            // and are ignored until a new finger goes down.
            Input::CancelAll();
            s.fingers.clear();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            Engine::SetFocused(true);
            break;
        // SDL can send both for one resize; the second merely measures again.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            UpdateSize();
            RedrawWhole();
            break;
        default:
            break;
    }
}

}  // namespace

// Shrinks to the usable area with the proportions kept, and never enlarges, since the scale is
// capped at 1. For 1280x720 in 1000x700 the scale is min(1, 0.78125, 0.972), giving 1000x562 with
// the fraction cut off. An unknown usable area leaves the size alone, and no side falls below 1.
Window::Size Window::FitSize(int width, int height, int usableWidth, int usableHeight) {
    if (width <= 0 || height <= 0) {
        width = DEFAULT_WIDTH;
        height = DEFAULT_HEIGHT;
    }
    if (usableWidth <= 0 || usableHeight <= 0) return {width, height};
    const double scale =
        std::min({1.0, static_cast<double>(usableWidth) / width, static_cast<double>(usableHeight) / height});
    return {std::max(1, static_cast<int>(width * scale)), std::max(1, static_cast<int>(height * scale))};
}

// Returns true when a window is open, also one opened earlier, whose options then stay in force.
// False means running headless, which is a usable state and not a fatal error.
bool Window::Open(const WindowOptions& options) {
    auto& s = State();
    if (s.window) return true;
    // Before any early return, so headless runs have the hooks as well.
    RegisterFrameHooks();
    Input::EnsureFrameHook();

    int width = options.width, height = options.height;
    if (width <= 0 || height <= 0) {
        width = DEFAULT_WIDTH;
        height = DEFAULT_HEIGHT;
        // The environment is consulted just when the options give no full size; an explicit size
        // wins.
        SizeFromEnvironment(width, height);
    }
    // Stored now so that Width() and Height() answer in headless runs; UpdateSize() replaces them
    // with measured pixels later.
    s.width = width;
    s.height = height;
    if (options.headless) {
        Log::Info("[Window] running headless");
        return false;
    }

    // Keeps SDL from making touches out of mouse input. The opposite case, mouse events made from
    // touches, is filtered in HandleEvent().
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Makes Android's Back button arrive as the key SDLK_AC_BACK, which ToKey() maps, instead of
    // leaving the app.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Warning(std::string("[Window] no display (") + SDL_GetError() + "); running headless");
        return false;
    }
    // SDL counts subsystem starts, so this flag makes sure exactly one quit matches this start.
    s.videoStarted = true;

    if (options.fitToDisplay) {
        SDL_Rect usable{};
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
            // Leave room for the title bar and frame, which the usable area does not count.
            const Size fit = FitSize(width, height, usable.w, usable.h - 48);
            width = fit.width;
            height = fit.height;
        }
    }

    Uint32 flags = SDL_WINDOW_SHOWN;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    s.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                height, flags);
    if (!s.window) {
        Log::Warning(std::string("[Window] cannot create the window (") + SDL_GetError() +
                     "); running headless");
        // Balances the start above; clearing the flag keeps a later Close() from quitting a second
        // time.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        s.videoStarted = false;
        return false;
    }
    s.windowId = SDL_GetWindowID(s.window);

    const Uint32 vsync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    // Each attempt runs only while the ones before it failed: preferred software, accelerated with
    // the wanted vsync, accelerated without vsync, then plain software as the last resort. The
    // index -1 lets SDL pick the first driver that fits the flags.
    if (PreferSoftwareRenderer()) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE | vsync);
    if (!s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_ACCELERATED | vsync);
    if (!s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_ACCELERATED);
    if (!s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
    if (!s.renderer) {
        Log::Warning(std::string("[Window] cannot create a renderer (") + SDL_GetError() +
                     "); running headless");
        // Comes after the log line, because the SDL calls in Close() could replace the error text.
        // It also removes the window already created.
        Close();
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(s.renderer, &info);
    s.software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // Needs the renderer, whose output size is in pixels, and must precede Attach() so that the
    // pipeline starts with the real size.
    UpdateSize();
    Input::SetEventPump([] { Window::PumpEvents(); });
    Input::SetInputPump([] { Window::PumpInputEvents(); });
    Log::Info("[Window] " + std::to_string(s.width) + "x" + std::to_string(s.height) + " on " +
              SDL_GetCurrentVideoDriver() + ", renderer " + (info.name ? info.name : "?") +
              ((info.flags & SDL_RENDERER_PRESENTVSYNC) ? " with vsync" : ""));
    WindowRenderer::Attach();  // the render pipeline draws into the window from now on
    return true;
}

// Can be called repeatedly or with nothing open: handles are checked, then nulled. The order
// matters, as the renderer belongs to the window and both need the video subsystem.
void Window::Close() {
    auto& s = State();
    WindowRenderer::Detach();  // before the SDL renderer it draws with goes
    if (s.renderer) SDL_DestroyRenderer(s.renderer);
    if (s.window) {
        SDL_DestroyWindow(s.window);
        // Empty functions take back the pumps set by Open(), so Input no longer calls into a
        // closed window.
        Input::SetEventPump({});
        Input::SetInputPump({});
    }
    s.renderer = nullptr;
    s.window = nullptr;
    s.windowId = 0;
    s.fingers.clear();
    if (s.videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    s.videoStarted = false;
}

bool Window::IsOpen() {
    return State().window != nullptr;
}
int Window::Width() {
    return State().width;
}
int Window::Height() {
    return State().height;
}
SDL_Window* Window::NativeWindow() {
    return State().window;
}
SDL_Renderer* Window::NativeRenderer() {
    return State().renderer;
}
bool Window::SoftwareRendering() {
    return State().software;
}

// May be called before Open(); the render hook skips the presenter until a renderer exists. An
// empty function removes it.
void Window::SetPresenter(std::function<void()> presenter) {
    RegisterFrameHooks();
    State().presenter = std::move(presenter);
}

// For code that shows a frame without the presenter: call it before the end of the frame, or the
// hook there clears the window over the picture.
void Window::NotePresented() {
    State().presented = true;
}
void Window::SetClearColor(Color color) {
    State().clear = color;
}

// Empties the whole queue, window and quit events included, unlike PumpInputEvents().
void Window::PumpEvents() {
    if (!State().window) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
}

void Window::PumpInputEvents() {
    if (!State().window) return;
    // SDL_PeepEvents() does not collect from the system by itself, so new input has to be moved
    // into the queue first.
    SDL_PumpEvents();
    // Keys, text, mouse, (joysticks) and fingers, in their order; window and quit events stay queued.
    SDL_Event events[32];
    int n = 0;
    // Takes batches until none are left: 70 waiting events come as 32, 32 and 6. A negative
    // result, SDL's error value, ends the loop too. Types in the range without a case in
    // HandleEvent() are removed and dropped.
    while ((n = SDL_PeepEvents(events, 32, SDL_GETEVENT, SDL_KEYDOWN, SDL_FINGERMOTION)) > 0)
        for (int i = 0; i < n; ++i) HandleEvent(events[i]);
}

void Window::HandleEvent(const SDL_Event& e) {
    auto& s = State();
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            Engine::Quit();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            Engine::SetPaused(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            Engine::SetPaused(false);
            break;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(e.window);
            break;

        case SDL_MOUSEMOTION:
            // SDL made this event from a touch that also arrives as a finger event; passing both
            // on would report one touch twice.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Input::InjectMouseMove(MouseToScreen(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            if (auto b = ToMouseButton(e.button.button))
                Input::InjectMouseButton(*b, e.type == SDL_MOUSEBUTTONDOWN,
                                         MouseToScreen(e.button.x, e.button.y));
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // A flipped wheel reports reversed signs, so multiplying by -1 restores the usual
            // direction: a flipped -1 becomes 1.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
            Input::InjectScroll({e.wheel.preciseX * flip, e.wheel.preciseY * flip});
            break;
        }

        case SDL_FINGERDOWN:
            Input::InjectTouchBegin(FingerId(e.tfinger.touchId, e.tfinger.fingerId, true),
                                    FingerToScreen(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            if (int id = FingerId(e.tfinger.touchId, e.tfinger.fingerId, false); id >= 0)
                Input::InjectTouchMove(id, FingerToScreen(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERUP:
            if (int id = FingerId(e.tfinger.touchId, e.tfinger.fingerId, false); id >= 0) {
                Input::InjectTouchEnd(id, FingerToScreen(e.tfinger.x, e.tfinger.y));
                // Frees the id for the next finger; left in place, the entry would hold that id
                // and push new fingers to higher ones.
                s.fingers.erase({e.tfinger.touchId, e.tfinger.fingerId});
            }
            break;

        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // A held key is reported as one press until its release; the system's auto-repeat is
            // discarded here, while repeated text still arrives through SDL_TEXTINPUT.
            if (e.key.repeat) break;
            if (Key k = ToKey(e.key.keysym.sym); k != Key::None) Input::InjectKey(k, e.type == SDL_KEYDOWN);
            break;
        case SDL_TEXTINPUT:
            Input::InjectText(e.text.text);
            break;
        default:
            break;
    }
}

}  // namespace engine
