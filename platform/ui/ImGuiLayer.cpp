/*
 * Keeps a list of GUI callbacks and runs them inside one ImGui frame from a render pass. Adding a
 * callback installs the pass if needed; the ImGui context and font texture are made later, by the
 * first frame that has something to draw. RenderFrame then feeds input, runs the callbacks, turns
 * ImGui's draw lists into engine meshes and stores the statistics and input wishes that game code
 * reads afterwards. All of this shares one state object, which an engine reset puts back to its
 * defaults.
 */
#include "platform/ui/ImGuiLayer.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reset.h"
#include "platform/engine/Time.h"
#include "platform/engine/render/RenderPipeline.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/Texture.h"

#ifdef KEYRUN_HAVE_IMGUI
#include <imgui.h>
#include <imgui_internal.h>
#endif

namespace ui {
namespace {

constexpr float DEFAULT_SCROLLBAR_SIZE = 14;

// Held by shared_ptr so that a frame in progress can keep an entry after it leaves the list. The
// live flag tells that frame the entry was removed.
struct Gui {
    ImGuiLayer::Id id;
    std::string name;
    ImGuiLayer::GuiFunction draw;
    bool live = true;
};

// Scroll-bar size and font scale are kept here rather than only in ImGui, so they can be set
// before a context exists and are applied again in each frame.
struct LayerState {
    std::vector<std::shared_ptr<Gui>> guis;
    ImGuiLayer::Id nextId = 1;
    engine::RenderPipeline::PassId pass = 0;
    float scrollbarSize = DEFAULT_SCROLLBAR_SIZE;
    float fontScale = 1;
    ImGuiLayer::FrameStats stats;
    bool wantsMouse = false, wantsKeyboard = false;
#ifdef KEYRUN_HAVE_IMGUI
    ImGuiContext* context = nullptr;
    engine::Texture fontTexture;
#endif
};

void DestroyContext(LayerState& s);

LayerState& State() {
    // Allocated once and never freed, so the state stays at one address and no destructor runs for
    // it at program exit. The reset assigns new contents in place.
    static LayerState* s = [] {
        auto* st = new LayerState();
        engine::RegisterReset([] {
            // The pipeline drops its passes in its own reset.
            DestroyContext(State());
            State() = LayerState();
        });
        return st;
    }();
    return *s;
}

// A nonzero pass id means the pass is installed. A reset brings the id back to 0, so the next
// AddGui installs the pass again. Removing the last callback leaves the pass in place.
void EnsurePass() {
    auto& s = State();
    if (s.pass) return;
    s.pass = engine::RenderPipeline::AddPass(engine::RenderPipeline::GUI_ORDER, "ImGui",
                                             [](engine::Renderer& r) { ImGuiLayer::RenderFrame(r); });
}

#ifdef KEYRUN_HAVE_IMGUI

void DestroyContext(LayerState& s) {
    // No context was made if no GUI frame has run, so there is nothing to release.
    if (!s.context) return;
    ImGui::DestroyContext(s.context);
    s.context = nullptr;
    s.fontTexture = engine::Texture();
}

// Engine keys the GUI reads, by their index in io.KeysDown (the engine's own key number).
void MapKeys(ImGuiIO& io) {
    using engine::Key;
    auto map = [&](ImGuiKey_ imgui, Key key) { io.KeyMap[imgui] = static_cast<int>(key); };
    map(ImGuiKey_Tab, Key::Tab);
    map(ImGuiKey_LeftArrow, Key::Left);
    map(ImGuiKey_RightArrow, Key::Right);
    map(ImGuiKey_UpArrow, Key::Up);
    map(ImGuiKey_DownArrow, Key::Down);
    map(ImGuiKey_Delete, Key::Delete);
    map(ImGuiKey_Backspace, Key::Backspace);
    map(ImGuiKey_Space, Key::Space);
    map(ImGuiKey_Enter, Key::Return);
    map(ImGuiKey_Escape, Key::Escape);
    map(ImGuiKey_A, Key::A);
    map(ImGuiKey_C, Key::C);
    map(ImGuiKey_V, Key::V);
    map(ImGuiKey_X, Key::X);
    map(ImGuiKey_Y, Key::Y);
    map(ImGuiKey_Z, Key::Z);
}

// Makes the context on first use, which needs no renderer of its own: the font atlas becomes an
// ordinary engine texture.
ImGuiContext* EnsureContext(LayerState& s) {
    if (s.context) return s.context;
    IMGUI_CHECKVERSION();
    s.context = ImGui::CreateContext();
    ImGui::SetCurrentContext(s.context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing written to the working folder
    io.LogFilename = nullptr;
    io.BackendPlatformName = "keyrun-input";
    io.BackendRendererName = "keyrun-renderer";
    // Promises that Draw adds each command's vertex offset to its indices, which lets ImGui put
    // more vertices in a list than a 16-bit index can reach.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    MapKeys(io);
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    s.fontTexture = engine::Texture::FromImage(engine::Image::FromRgba(w, h, pixels), "imgui-font");
    // ImGui keeps this pointer and hands it back in the draw commands, where Draw casts it to a
    // texture. It stays good because fontTexture is a member of the state object, which doesn't
    // move.
    io.Fonts->SetTexID(static_cast<ImTextureID>(&s.fontTexture));
    return s.context;
}

// Copies the engine's input into ImGui's io and must run before NewFrame, which works out clicks,
// hovering and key presses from it.
void FeedInput(ImGuiIO& io, int height) {
    using engine::Input;
    // Input is y up with the pixel's corner at height - 1 - row; the GUI counts rows from the top.
    engine::Vec2 pointer = Input::MousePosition();
    bool down[3] = {Input::GetMouseButton(engine::MouseButton::Left),
                    Input::GetMouseButton(engine::MouseButton::Right),
                    Input::GetMouseButton(engine::MouseButton::Middle)};
    // A finger of the touch screen stands in for the mouse while no button is held.
    for (const auto& t : Input::Touches()) {
        // This entry is the mouse itself, already read above, so it must not count as a finger.
        if (t.fingerId == Input::MOUSE_FINGER_ID) continue;
        if (!down[0]) {
            pointer = t.position;
            // An ended or cancelled touch still moves the pointer but leaves the button up, so the
            // release happens where the finger was.
            down[0] = t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled;
        }
        break;
    }
    // Flips y: with a height of 600, an engine y of 599 becomes 0, the top row.
    io.MousePos = ImVec2(pointer.x, static_cast<float>(height - 1) - pointer.y);
    for (int i = 0; i < 3; ++i) io.MouseDown[i] = down[i];
    const engine::Vec2 wheel = Input::MouseScrollDelta();
    // Added rather than assigned because ImGui gathers wheel movement here and clears it at the
    // end of its frame.
    io.MouseWheel += wheel.y;
    io.MouseWheelH += wheel.x;
    // The array is indexed by engine key number, matching MapKeys. The limit of 512 is the array's
    // length.
    for (int k = 1; k < static_cast<int>(engine::Key::Count) && k < 512; ++k)
        io.KeysDown[k] = Input::GetKey(static_cast<engine::Key>(k));
    io.KeyCtrl = Input::GetKey(engine::Key::LeftControl) || Input::GetKey(engine::Key::RightControl);
    io.KeyShift = Input::GetKey(engine::Key::LeftShift) || Input::GetKey(engine::Key::RightShift);
    io.KeyAlt = Input::GetKey(engine::Key::LeftAlt) || Input::GetKey(engine::Key::RightAlt);
    io.KeySuper = false;
    if (!Input::InputString().empty()) io.AddInputCharactersUTF8(Input::InputString().c_str());
}

engine::Color ToColor(ImU32 c) {
    // Unpacks the bytes with ImGui's own shifts, so the result follows whichever channel order
    // ImGui was built with.
    return engine::Color::FromBytes(
        static_cast<int>((c >> IM_COL32_R_SHIFT) & 0xFF), static_cast<int>((c >> IM_COL32_G_SHIFT) & 0xFF),
        static_cast<int>((c >> IM_COL32_B_SHIFT) & 0xFF), static_cast<int>((c >> IM_COL32_A_SHIFT) & 0xFF));
}

// Receives ImGui's notes on what it had to close after a callback threw. A message longer than 255
// characters is cut to fit the buffer.
void LogRecovery(void*, const char* fmt, ...) {
    char line[256];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(line, sizeof line, fmt, args);
    va_end(args);
    engine::Log::Warning(std::string("ImGui: ") + line);
}

// Draws the frame's lists as meshes in pixels of the target, each command clipped to its rectangle.
void Draw(engine::Renderer& r, const ImDrawData& data, ImGuiLayer::FrameStats& stats) {
    // These three settings belong to whoever drew before. They are saved here and put back at the
    // end, while the clip is simply cleared.
    const engine::PixelRect viewport = r.Viewport();
    const engine::ViewTransform transform = r.Transform();
    const engine::BlendMode blend = r.GetBlendMode();
    r.SetViewport({0, 0, r.Width(), r.Height()});
    r.SetTransform(engine::ViewTransform::Identity());
    r.SetBlendMode(engine::BlendMode::Alpha);

    // Both buffers are reused across lists and commands to save allocations.
    std::vector<engine::Vertex> vertices;
    std::vector<int> indices;
    const ImVec2 origin = data.DisplayPos;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList* list = data.CmdLists[n];
        ++stats.drawLists;
        // The vertices of a list are converted once and shared by all its commands, which pick
        // theirs through indices.
        vertices.resize(static_cast<size_t>(list->VtxBuffer.Size));
        for (int i = 0; i < list->VtxBuffer.Size; ++i) {
            const ImDrawVert& v = list->VtxBuffer[i];
            vertices[static_cast<size_t>(i)] = {
                {v.pos.x - origin.x, v.pos.y - origin.y}, ToColor(v.col), {v.uv.x, v.uv.y}};
        }
        stats.vertices += list->VtxBuffer.Size;
        for (int c = 0; c < list->CmdBuffer.Size; ++c) {
            const ImDrawCmd& cmd = list->CmdBuffer[c];
            if (cmd.UserCallback) {
                // The reset marker is a special value and not a real function, so calling it would
                // crash. Other callbacks are run in their place in the order.
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
                continue;
            }
            // Clip rectangles come in display coordinates, so the origin is taken off before they
            // are cut to the target. One that ends up empty is skipped below.
            const float x0 = std::max(cmd.ClipRect.x - origin.x, 0.f);
            const float y0 = std::max(cmd.ClipRect.y - origin.y, 0.f);
            const float x1 = std::min(cmd.ClipRect.z - origin.x, static_cast<float>(r.Width()));
            const float y1 = std::min(cmd.ClipRect.w - origin.y, static_cast<float>(r.Height()));
            if (x1 <= x0 || y1 <= y0 || cmd.ElemCount == 0) continue;
            const int cx = static_cast<int>(x0), cy = static_cast<int>(y0);
            // The start is rounded down and the end up, so partly covered pixels stay visible:
            // 10.4 to 20.2 gives a start of 10 and a width of 11.
            r.SetClip(engine::PixelRect{cx, cy, static_cast<int>(x1 + 0.999f) - cx,
                                        static_cast<int>(y1 + 0.999f) - cy});
            indices.resize(cmd.ElemCount);
            for (unsigned i = 0; i < cmd.ElemCount; ++i)
                indices[i] =
                    static_cast<int>(list->IdxBuffer[static_cast<int>(cmd.IdxOffset + i)] + cmd.VtxOffset);
            const auto* texture = static_cast<const engine::Texture*>(cmd.GetTexID());
            // Stands in for a null texture id, because DrawMesh takes a reference.
            static const engine::Texture none;
            r.DrawMesh(texture ? *texture : none, vertices, indices);
            ++stats.drawCommands;
        }
    }
    r.SetClip(std::nullopt);
    r.SetViewport(viewport);
    r.SetTransform(transform);
    r.SetBlendMode(blend);
}

#else

void DestroyContext(LayerState&) {}

#endif

}  // namespace

bool ImGuiLayer::Available() {
#ifdef KEYRUN_HAVE_IMGUI
    return true;
#else
    return false;
#endif
}

ImGuiLayer::Id ImGuiLayer::AddGui(std::string name, GuiFunction gui) {
    // An empty function is refused with 0, the id that is never given out, so Remove can take the
    // result without harm.
    if (!gui) return 0;
    auto& s = State();
    EnsurePass();
    Id id = s.nextId++;
    s.guis.push_back(std::make_shared<Gui>(Gui{id, std::move(name), std::move(gui)}));
    return id;
}

ImGuiLayer::Id ImGuiLayer::AddWindow(std::string name, GuiFunction gui, int windowFlags) {
    if (!gui) return 0;
#ifdef KEYRUN_HAVE_IMGUI
    // Copied because name is moved into AddGui while the window still needs its title in every
    // frame.
    std::string title = name;
    return AddGui(std::move(name), [title, gui = std::move(gui), windowFlags] {
        if (ImGui::Begin(title.c_str(), nullptr, windowFlags)) gui();
        // ImGui wants End after each Begin, even when Begin returns false for a collapsed or
        // hidden window; just the contents are skipped then.
        ImGui::End();
    });
#else
    (void)windowFlags;
    return AddGui(std::move(name), std::move(gui));
#endif
}

void ImGuiLayer::Remove(Id id) {
    auto& g = State().guis;
    // Marks the entry before erasing it, since a running frame works on its own copy of the list
    // and would otherwise still draw it. An unknown id or 0 changes nothing.
    for (auto& gui : g)
        if (gui->id == id) gui->live = false;
    g.erase(std::remove_if(g.begin(), g.end(), [id](auto& gui) { return gui->id == id; }), g.end());
}

size_t ImGuiLayer::Count() {
    return State().guis.size();
}

void ImGuiLayer::SetScrollbarSize(float pixels) {
    auto& s = State();
    s.scrollbarSize = std::max(pixels, 1.f);
#ifdef KEYRUN_HAVE_IMGUI
    // Inside a frame the windows begun after this call use it.
    if (s.context && ImGui::GetCurrentContext() == s.context)
        ImGui::GetStyle().ScrollbarSize = s.scrollbarSize;
#endif
}

float ImGuiLayer::ScrollbarSize() {
    return State().scrollbarSize;
}
void ImGuiLayer::SetFontScale(float scale) {
    // A scale of zero or less falls back to 1.
    State().fontScale = scale > 0 ? scale : 1;
}

void* ImGuiLayer::TextureId(const engine::Texture& texture) {
    // ImGui ids are plain non-const pointers, hence the cast. Draw reads the texture as const
    // again.
    return const_cast<engine::Texture*>(&texture);
}

bool ImGuiLayer::WantsMouse() {
    return State().wantsMouse;
}
bool ImGuiLayer::WantsKeyboard() {
    return State().wantsKeyboard;
}
ImGuiLayer::FrameStats ImGuiLayer::LastFrame() {
    return State().stats;
}

bool ImGuiLayer::RenderFrame(engine::Renderer& renderer) {
    auto& s = State();
    if (s.guis.empty()) {
        // With no callbacks left no frame will refresh these flags, so they are cleared here;
        // otherwise a window just removed could go on claiming the mouse.
        s.wantsMouse = s.wantsKeyboard = false;
        return false;
    }
#ifdef KEYRUN_HAVE_IMGUI
    const int width = renderer.Width(), height = renderer.Height();
    if (width <= 0 || height <= 0) return false;
    ImGui::SetCurrentContext(EnsureContext(s));
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    io.DisplayFramebufferScale = ImVec2(1, 1);
    // ImGui requires a time step above zero, but the engine's can be 0, so it is held to at least
    // 0.0001 seconds. Unscaled time keeps the GUI moving while the game is paused.
    io.DeltaTime = std::max(engine::Time::UnscaledDeltaTime(), 1e-4f);
    io.FontGlobalScale = s.fontScale;
    ImGui::GetStyle().ScrollbarSize = s.scrollbarSize;
    FeedInput(io, height);

    ImGui::NewFrame();
    // The copy shares the entries, so a callback that removes itself stays alive until it returns.
    // One added during the frame first draws in the next.
    auto guis = s.guis;  // callbacks may add or remove callbacks
    for (auto& gui : guis) {
        if (!gui->live) continue;
        try {
            gui->draw();
        } catch (const std::exception& e) {
            engine::Log::Error("Exception in GUI '" + gui->name + "': " + e.what());
            // Closes whatever the callback left open, so the next one starts from a balanced
            // window stack.
            ImGui::ErrorCheckEndFrameRecover(LogRecovery, nullptr);
        } catch (...) {
            engine::Log::Error("Exception in GUI '" + gui->name + "': unknown exception");
            ImGui::ErrorCheckEndFrameRecover(LogRecovery, nullptr);
        }
    }
    ImGui::Render();
    // The pass may have been dropped (ResetWorld from a callback): the state is fresh then.
    if (ImGui::GetCurrentContext() != s.context) return false;
    // Counts start from zero for each frame; only the frame number carries on from the previous
    // statistics.
    FrameStats stats;
    stats.frames = s.stats.frames + 1;
    if (const ImDrawData* data = ImGui::GetDrawData()) Draw(renderer, *data, stats);
    s.stats = stats;
    s.wantsMouse = io.WantCaptureMouse;
    s.wantsKeyboard = io.WantCaptureKeyboard;
    return true;
#else
    (void)renderer;
    return false;
#endif
}

}  // namespace ui
