#pragma once
// The game's one window: SDL2, portrait, resizable, with an SDL_Renderer (accelerated with vsync when
// the machine has it, else software). Without a display (no video driver, or the window cannot be made)
// the game runs headless: Open logs a warning and answers false, and everything else carries on.
// SDL_VIDEODRIVER=dummy gives a real window object with a software renderer and no display.
//
// Each frame, at the input step (FramePhase::EarlyUpdate), the window drains SDL's event queue:
//   SDL_QUIT, window close             -> Engine::Quit()
//   minimize / restore, app background -> Engine::SetPaused(true / false)
//   focus lost / gained                -> Engine::SetFocused(false / true); focus loss cancels touches
//   size changed                       -> Width() / Height()
//   mouse, touch-screen fingers, keys, text -> Input
// Mouse events SDL makes up from touches are dropped (the fingers already come through).
//
// Presenting: in FramePhase::Render the presenter (SetPresenter; the renderer's SDL back end draws the
// frame into NativeRenderer() and presents) runs. A frame in which nothing presented (no presenter, and
// no NotePresented call) is cleared to the clear colour and presented at the end of the frame, so the
// window always shows something. Nothing is presented while the engine is paused.
// Open also installs an SdlRenderer over the window as the render pipeline's renderer, and Close takes it
// out (WindowRenderer.h): the pipeline's frames count as presented.
//
// Size: 540 x 960 unless KEYRUN_WINDOW_SIZE="WxH" or the options say otherwise, scaled down to fit the
// display's usable height.
#include <functional>
#include <string>

#include "platform/engine/Math.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace engine {

struct WindowOptions {
    std::string title = "keyrun";
    int width = 540;  // 0: KEYRUN_WINDOW_SIZE, else the default
    int height = 960;
    bool resizable = true;
    bool fitToDisplay = true;  // scale down (keeping the ratio) to fit the display's usable area
    bool vsync = true;
    bool headless = false;  // run without a window even when a display is there
};

class Window {
public:
    static constexpr int DEFAULT_WIDTH = 540;
    static constexpr int DEFAULT_HEIGHT = 960;

    // Opens the window; false when running headless (logged). A second call while open does nothing.
    static bool Open(const WindowOptions& options = {});
    static void Close();
    static bool IsOpen();

    // Drawable size in pixels (what Input positions and the renderer use). Headless: the size asked for.
    static int Width();
    static int Height();

    // For the renderer's SDL back end; null when headless.
    static SDL_Window* NativeWindow();
    static SDL_Renderer* NativeRenderer();
    // True when the renderer is SDL's software one.
    static bool SoftwareRendering();

    // Draws and presents the frame in FramePhase::Render; empty restores the clear-and-present default.
    static void SetPresenter(std::function<void()> presenter);
    // Tells the window that someone else presented this frame.
    static void NotePresented();
    static void SetClearColor(Color color);

    // Drains SDL's queue now (the input step does it every frame).
    static void PumpEvents();
    // Takes only the input events (keys, text, mouse, fingers) from SDL's queue, in order: the frame
    // loop's reading between frames, which must not act on window or quit events outside a frame.
    static void PumpInputEvents();
    // Handles one SDL event as the pump would.
    static void HandleEvent(const SDL_Event& event);

    // The size of a window for the display: the asked size (or KEYRUN_WINDOW_SIZE / the default), scaled
    // down keeping the ratio so that it fits inside the usable area of usableWidth x usableHeight.
    struct Size {
        int width, height;
    };
    static Size FitSize(int width, int height, int usableWidth, int usableHeight);
};

}  // namespace engine
