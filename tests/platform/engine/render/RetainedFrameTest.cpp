// Retained frames of the SDL renderer: a software target redraws only where this frame's calls differ
// from the last one's, and the picture must be the one drawing everything anew gives, pixel for pixel.
// A scene of every kind of call (shapes, masks, gradients, thin and thick lines, pictures 1:1, scaled,
// turned, flipped, cut, meshes, text, additive blending, clips and viewports) changes a little each
// frame; one renderer redraws only the changes, the other draws every call at once, and every frame's
// pixels are compared whole.
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/render/SdlRenderer.h"
#include "tests/platform/engine/render/RenderTestUtil.h"

namespace {

using namespace engine;
using namespace rendertest;

constexpr int W = 240, H = 320;

enum class Shape { Rect, Rounded, BigRounded, Ellipse, Gradient, ThinLine, ThickLine, Picture, Mesh, Text };

struct Item {
    Shape shape = Shape::Rect;
    Rect rect;
    Color color;
    float rotation = 0;
    bool flip = false, cut = false, additive = false, clipped = false, visible = true;
};

// Squares of 3 x 3 pixels, one colour opaque and the other with alpha 160, so whatever lies under
// the picture shows through half of the pattern.
Texture Checker(int side, uint8_t shade) {
    Image image(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.Set(x, y, ((x / 3 + y / 3) % 2) ? Rgba8{shade, 40, 200, 255} : Rgba8{250, shade, 20, 160});
    return Texture::FromImage(std::move(image), "checker");
}

// A random but repeatable list of items. Change moves the scene on with the random numbers; Draw
// uses none, so after one Change both renderers can be given exactly the same calls.
class Scene {
public:
    explicit Scene(unsigned seed) : rng_(seed), picture_(Checker(24, 90)) {
        const Shape shapes[] = {Shape::Rect,     Shape::Rounded,   Shape::BigRounded, Shape::Ellipse,
                                Shape::Gradient, Shape::ThinLine,  Shape::ThickLine,  Shape::Picture,
                                Shape::Mesh,     Shape::Text};
        for (int i = 0; i < 60; ++i) {
            Item it;
            it.shape = shapes[size_t(i) % std::size(shapes)];
            it.rect = {Uniform(-20, W - 10), Uniform(-20, H - 10), Uniform(3, 70), Uniform(3, 70)};
            // The right edge starts between 380 and 440 and the bottom between 390 and 450, so
            // both lie beyond the 240 x 320 target.
            if (it.shape == Shape::BigRounded) it.rect = {Uniform(-40, 20), Uniform(-40, 20), 420, 430};
            // Every third item is translucent. 3 shares no factor with the 10 shapes, so each
            // shape comes both ways.
            it.color = Color(Uniform(0, 1), Uniform(0, 1), Uniform(0, 1), i % 3 ? 1.f : Uniform(0.2f, 0.9f));
            it.rotation = i % 4 == 0 ? Uniform(-180, 180) : 0;
            it.flip = i % 5 == 1;
            it.cut = i % 6 == 2;
            // Items 4, 13, 22, 31, 40, 49 and 58, each a different shape, as 9 and 10 share no
            // factor.
            it.additive = i % 9 == 4;
            it.clipped = i % 7 == 3;
            items_.push_back(it);
        }
        // Opaque bands that hide what lies under them, one of them clipped.
        Item band;
        // 250 wide from x = -5, so it spans the whole width of 240 and covers rows 90 to 159.
        band.rect = {-5, 90, W + 10, 70};
        band.color = Color(0.9f, 0.9f, 0.8f);
        items_.insert(items_.begin() + 20, band);
        band.rect = {10, 200, 150, 60};
        // The clip set in Draw starts at x 30 and ends at y 210, so only columns 30 to 159 and
        // rows 200 to 209 of this band show until it moves.
        band.clipped = true;
        items_.insert(items_.begin() + 41, band);
    }

    // A few items move, change colour, turn, come or go; now and then a picture's pixels change.
    void Change(int frame) {
        for (Item& it : items_) {
            // One roll decides for the whole item, so at most one thing about it changes. With 62
            // items about three move in a frame (5%), one or so changes its red (2%), and now and
            // then one appears or vanishes (1%).
            const float roll = Uniform(0, 1);
            if (roll < 0.05f) {
                it.rect.x += Uniform(-6, 6);
                it.rect.y += Uniform(-6, 6);
            } else if (roll < 0.07f) {
                it.color.r = Uniform(0, 1);
            } else if (roll < 0.08f) {
                it.visible = !it.visible;
            } else if (roll < 0.09f && it.rotation != 0) {
                it.rotation += Uniform(-20, 20);
            }
        }
        // Same texture object, new pixels: the draw calls look alike, so the renderer has to
        // notice the change in the texture itself. The cast wraps: frame 50 gives 350, stored as
        // 94.
        if (frame % 17 == 16) picture_.Update(Checker(24, uint8_t(frame * 7)).Pixels());
        if (frame % 29 == 28) clear_ = Color(Uniform(0, 0.3f), 0.1f, 0.2f);
    }

    // Draws the frame; `midway` runs once half the calls are made (a read-back in the middle of a frame).
    void Draw(Renderer& r, const std::function<void()>& midway = {}) const {
        r.BeginFrame(clear_);
        r.FillGradient({0, 0, float(W), float(H)}, Color(0.2f, 0.1f, 0.4f), Color(0.05f, 0.3f, 0.3f),
                       GradientDirection::Vertical);
        for (size_t i = 0; i < items_.size(); ++i) {
            // Tested before the visibility check, so a hidden item 31 cannot swallow the
            // read-back.
            if (i == items_.size() / 2 && midway) midway();
            const Item& it = items_[i];
            if (!it.visible) continue;
            r.SetBlendMode(it.additive ? BlendMode::Additive : BlendMode::Alpha);
            r.SetClip(it.clipped ? std::optional<PixelRect>(PixelRect{30, 40, 150, 170}) : std::nullopt);
            // Six of the 62 places draw through a smaller viewport, whose corner becomes the
            // origin: an item at (0, 0) lands on pixel (20, 30).
            if (i % 11 == 5) {
                r.SetViewport({20, 30, 180, 200});
            } else {
                r.SetViewport({0, 0, W, H});
            }
            DrawItem(r, it);
        }
        r.SetClip(std::nullopt);
        r.SetViewport({0, 0, W, H});
        r.SetBlendMode(BlendMode::Alpha);
        r.EndFrame();
    }

private:
    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }

    void DrawItem(Renderer& r, const Item& it) const {
        const Rect& q = it.rect;
        switch (it.shape) {
            case Shape::Rect:
                r.FillRect(q, it.color);
                break;
            case Shape::Rounded:
                // A third of the shorter side stays below the half at which opposite arcs would
                // meet: a 30 x 60 item gets 10.
                r.FillRoundedRect(q, std::min(q.w, q.h) / 3, it.color);
                break;
            case Shape::BigRounded:
                // Radius 200 is just under half of 420, so nearly the whole outline is curved.
                r.FillRoundedRect(q, 200, it.color.WithAlpha(0.3f));
                break;
            case Shape::Ellipse:
                r.FillEllipse({q.x + q.w / 2, q.y + q.h / 2}, {q.w / 2, q.h / 3}, it.color);
                break;
            case Shape::Gradient:
                r.FillGradient(q, it.color, Color::Clear(), GradientDirection::Horizontal);
                break;
            case Shape::ThinLine:
                r.DrawLine({q.x, q.y}, {q.x + q.w, q.y + q.h * 0.7f}, 0, it.color);
                break;
            case Shape::ThickLine:
                r.DrawLine({q.x, q.y + q.h}, {q.x + q.w, q.y}, 5, it.color);
                break;
            case Shape::Picture: {
                TextureDraw d;
                d.dest = q;
                d.rotation = it.rotation;
                d.flipX = it.flip;
                d.tint = it.color;
                if (it.cut) d.source = {4, 2, 12, 14};
                if (!it.cut && it.rotation == 0 && !it.flip) d.dest = {q.x, q.y, 24, 24};  // 1:1
                r.DrawTexture(picture_, d);
                break;
            }
            case Shape::Mesh: {
                const Vertex v[] = {{{q.x, q.y}, it.color, {0, 0}},
                                    {{q.x + q.w, q.y + 5}, Color::White(), {1, 0}},
                                    {{q.x + q.w / 2, q.y + q.h}, it.color.WithAlpha(0.5f), {0.5f, 1}}};
                const int idx[] = {0, 1, 2};
                r.DrawMesh(it.flip ? picture_ : Texture(), v, idx);
                break;
            }
            case Shape::Text: {
                TextStyle style;
                style.size = 14 + q.w / 10;
                style.color = it.color;
                if (it.flip) {
                    style.outlineWidth = 2;
                    style.outlineColor = Color::Black();
                }
                // Change never touches h, so an item keeps its words while it moves.
                r.DrawText("Ode " + std::to_string(int(q.h)), {q.x, q.y}, style);
                break;
            }
        }
    }

    mutable std::mt19937 rng_;
    std::vector<Item> items_;
    Texture picture_;
    Color clear_ = Color::Black();
};

::testing::AssertionResult SamePixels(const Image& a, const Image& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return ::testing::AssertionFailure() << "sizes differ";
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            const Rgba8 p = a.At(x, y), q = b.At(x, y);
            // Exact, unlike Near. The count goes up only for a differing pixel and is 0 just once,
            // so firstX and firstY keep the first one in reading order.
            if ((p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a) && differing++ == 0) firstX = x, firstY = y;
        }
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixels differ, the first at (" << firstX << "," << firstY
                                         << "): " << Show(a.At(firstX, firstY)) << " vs "
                                         << Show(b.At(firstX, firstY));
}

struct Case {
    // Becomes the last part of the test's name, so it must be unique among the cases and hold no
    // spaces or dashes.
    const char* name;
    unsigned seed;
    bool readMidway;  // the retained renderer is read back in the middle of some frames
};

// Runs each case on two renderers of the same size: retained redraws only what changed, and
// immediate draws everything and serves as the reference.
class RetainedFrameTest : public testsupport::WorldFixture, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        StartSdl();
        retained = SdlRenderer::CreateSoftware(W, H);
        immediate = SdlRenderer::CreateSoftware(W, H);
        ASSERT_TRUE(retained && immediate);
        immediate->SetRedrawOnlyChanges(false);
    }
    void TearDown() override {
        retained.reset();
        immediate.reset();
        WorldFixture::TearDown();
    }
    static Image Read(SdlRenderer& r) {
        Image image;
        EXPECT_TRUE(r.ReadPixels(image));
        return image;
    }

    std::unique_ptr<SdlRenderer> retained, immediate;
};

TEST_P(RetainedFrameTest, EveryFrameHasThePixelsOfAWholeRedraw) {
    Scene scene(GetParam().seed);
    double redrawn = 0;
    for (int frame = 0; frame < 90; ++frame) {
        // Once per frame and before both draws; another Change between them would give the
        // renderers different scenes.
        scene.Change(frame);
        const bool read = GetParam().readMidway && frame % 3 == 1;
        scene.Draw(*immediate);
        // In the midway case, frames 1, 4, 7 and so on are read back between their two halves.
        // That picture is thrown away; what matters is that the items drawn after it still come
        // out right.
        scene.Draw(*retained, [&] {
            if (read) Read(*retained);
        });
        ASSERT_TRUE(SamePixels(Read(*retained), Read(*immediate))) << "frame " << frame;
        // redrawn is a share of the picture, 1 meaning all of it. Frame 0 has no earlier frame to
        // compare with and is left out, which leaves the 89 frames of the average below.
        if (frame > 0) redrawn += retained->LastFrameStats().redrawn;
    }
    // The point of it: most frames redraw a small part of the picture.
    if (!GetParam().readMidway) EXPECT_LT(redrawn / 89, 0.6);
}

INSTANTIATE_TEST_SUITE_P(Scenes, RetainedFrameTest,
                         ::testing::Values(Case{"A", 1, false}, Case{"B", 7, false}, Case{"C", 42, false},
                                           Case{"ReadMidway", 3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

class RetainedFrameCostTest : public SoftwareRenderFixture {};

// An opaque fill is written straight instead of blended: SDL's blending of an opaque colour must give
// exactly the colour, over anything.
TEST_F(RetainedFrameCostTest, BlendingAnOpaqueColourGivesTheColour) {
    SDL_Surface* surface = renderer->Surface();
    ASSERT_NE(surface, nullptr);
    std::mt19937 rng(5);
    for (int i = 0; i < 200; ++i) {
        // Setting the top byte to 255 makes over opaque, while under may have any alpha. The
        // shifts below take red, green and blue from the next three bytes, so the final comparison
        // needs surface pixels laid out in that order.
        const Uint32 under = rng(), over = rng() | 0xff000000u;
        // Each round has a pixel of its own, 20 to a row: i = 57 is column 17, row 2.
        SDL_Rect r{i % 20, i / 20, 1, 1};
        SDL_FillRect(surface, &r, under);
        SDL_Renderer* sdl = renderer->Native();
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(sdl, Uint8(over >> 16), Uint8(over >> 8), Uint8(over), 255);
        SDL_RenderFillRect(sdl, &r);
        // SDL may hold drawing back in a batch; the surface is read directly, so the batch must be
        // carried out first.
        SDL_RenderFlush(sdl);
        // pitch is in bytes: with 800 to a row, row 2 and column 17 give 2 * 800 / 4 + 17 = 417.
        const Uint32 got = static_cast<const Uint32*>(surface->pixels)[r.y * surface->pitch / 4 + r.x];
        ASSERT_EQ(got, over) << "under " << std::hex << under;
    }
}

TEST_F(RetainedFrameCostTest, AnUnchangedFrameDrawsNothingAndAMovedShapeOnlyItsPlaces) {
    auto draw = [&](float x) {
        renderer->BeginFrame(Color::Black());
        renderer->FillGradient({0, 0, float(SIZE), float(SIZE)}, Color(0.2f, 0.4f, 0.6f), Color(0.9f, 0.2f, 0.1f),
                               GradientDirection::Vertical);
        renderer->FillRoundedRect({20, 20, 120, 60}, 12, Color(1, 1, 1, 0.5f));
        renderer->FillEllipse({x, 150}, {4, 4}, Color::White());
        renderer->EndFrame();
    };
    draw(50);
    EXPECT_EQ(renderer->LastFrameStats().redrawn, 1);
    draw(50);
    EXPECT_EQ(renderer->LastFrameStats().redrawn, 0);
    EXPECT_EQ(renderer->LastFrameStats().drawCalls, 3) << "the calls are still counted";
    draw(53);
    EXPECT_GT(renderer->LastFrameStats().redrawn, 0);
    // The ellipse covers about 8 x 8 pixels in each of its two places, roughly 128 of 40000 or
    // 0.3%, so 5% leaves room for coarser regions.
    EXPECT_LT(renderer->LastFrameStats().redrawn, 0.05);
    const Image moved = Frame();

    // The same frame from scratch.
    renderer->SetRedrawOnlyChanges(false);
    draw(53);
    EXPECT_TRUE(SamePixels(moved, Frame()));
}

TEST_F(RetainedFrameCostTest, APictureThatChangesIsDrawnAgainAndAnInvalidatedTargetWhole) {
    Image red(8, 8, RED);
    Texture picture = Texture::FromImage(red, "swatch");
    auto draw = [&] {
        renderer->BeginFrame(Color::Black());
        TextureDraw d;
        d.dest = {10, 10, 8, 8};
        renderer->DrawTexture(picture, d);
        renderer->EndFrame();
    };
    draw();
    EXPECT_PIXEL(Frame(), 12, 12, RED);
    picture.Update(Image(8, 8, BLUE));
    draw();
    EXPECT_PIXEL(Frame(), 12, 12, BLUE);
    EXPECT_GT(renderer->LastFrameStats().redrawn, 0);
    draw();
    EXPECT_EQ(renderer->LastFrameStats().redrawn, 0);
    // The same frame again would redraw nothing, as just shown; after Invalidate it must be drawn
    // whole.
    renderer->Invalidate();
    draw();
    EXPECT_EQ(renderer->LastFrameStats().redrawn, 1);

    // A frame begun and never ended draws nothing; the next one is drawn whole, not against it.
    renderer->BeginFrame(Color::Black());
    // Covers (30, 30), which the picture at 10 to 17 does not, so a trace of this abandoned frame
    // would show there as green.
    renderer->FillRect({0, 0, 40, 40}, Color(0, 1, 0));
    draw();
    EXPECT_EQ(renderer->LastFrameStats().redrawn, 1);
    EXPECT_PIXEL(Frame(), 12, 12, BLUE);
    EXPECT_PIXEL(Frame(), 30, 30, BLACK);
}

}  // namespace
