// Particles drawn by a camera into an SDL software renderer, and the draw call they make.
#include <gtest/gtest.h>

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/anim/Animation.h"
#include "platform/engine/anim/ParticleEmitter.h"
#include "platform/engine/render/NullRenderer.h"
#include "tests/platform/engine/render/RenderTestUtil.h"

namespace {

using namespace engine;
using namespace rendertest;

// Gives each test a black-backed camera on the software renderer. A test builds emitters with
// Emitter, steps them with Advance, then reads the picture back through Render.
class ParticleRenderTest : public SoftwareRenderFixture {
protected:
    void SetUp() override {
        SoftwareRenderFixture::SetUp();
        // 200 x 200 world units centred on the origin, one unit a pixel: world (x, y) is pixel
        // (100 + x, 100 - y).
        camera = &GameObject::Create("camera").AddComponent<Camera>();
        camera->SetOrthographicSize(100);
        camera->SetBackgroundColor(Color::Black());
    }
    // Returns an emitter that is playing but not yet stepped, so a test can still change settings
    // such as the colour before the first Advance brings the burst out. The fixed seed repeats the
    // same spread on each run, and speeds are drawn between 0 and the given speed.
    ParticleEmitter& Emitter(Vec3 at, int count, float speed) {
        auto& object = GameObject::Create("fx");
        object.SetLocalPosition(at);
        auto& e = object.AddComponent<ParticleEmitter>();
        auto& s = e.Settings();
        s.playOnAwake = false;
        s.autoRandomSeed = false;
        s.seed = 3;
        s.rateOverTime = 0;
        s.bursts = {{0, count}};
        s.lifetime = 10;
        s.startSpeed = {0, speed};
        s.coneAngle = 180;
        s.startSize = 6;
        s.startColor = Color(1, 0, 0, 1);
        e.Play();
        return e;
    }
    Image Render() {
        renderer->BeginFrame(Color::Black());
        camera->Render(*renderer);
        renderer->EndFrame();
        return Frame();
    }
    Camera* camera = nullptr;
};

TEST_F(ParticleRenderTest, BurstShowsWhereItIsAndNowhereElse) {
    auto& e = Emitter({50, 50, 0}, 40, 30);
    e.Advance(0.5f);  // at most 15 units out, 3 more for the particle's radius
    ASSERT_EQ(e.ParticleCount(), 40);
    const Image f = Render();
    // World (50, 50) is pixel (150, 50). The window reaches 20 pixels each way, past the 18 that
    // particles can cover, so a changed pixel outside it means a misplaced particle.
    const auto c = CountChanged(f, BLACK, 150 - 20, 50 - 20, 150 + 21, 50 + 21);
    EXPECT_GT(c.inside, 200);
    EXPECT_EQ(c.outside, 0);
    const PixelRect bounds = ChangedBounds(f, BLACK);
    EXPECT_GT(bounds.w, 12);  // spread out, not a single dot
    EXPECT_GT(bounds.h, 12);
}

TEST_F(ParticleRenderTest, AdditiveParticlesAddUpAlphaOnesCover) {
    auto& add = Emitter({-50, 0, 0}, 2, 0);
    auto& over = Emitter({50, 0, 0}, 2, 0);
    // With speed 0 both particles of a pair stay on one spot. Half red added twice gives 255,
    // while an opaque particle hides the one below it and leaves 0.5 * 255, rounded to 128.
    for (auto* e : {&add, &over}) {
        e->Settings().startColor = Color(0.5f, 0, 0, 1);
        e->Advance(0.1f);
    }
    add.Settings().blend = BlendMode::Additive;
    add.Advance(0);  // the drawer takes the blend mode at the step
    const Image f = Render();
    EXPECT_PIXEL(f, 50, 100, (Rgba8{255, 0, 0, 255}));
    EXPECT_PIXEL(f, 150, 100, (Rgba8{128, 0, 0, 255}));
}

TEST_F(ParticleRenderTest, FadingTheObjectFadesItsParticles) {
    auto& e = Emitter({0, 0, 0}, 10, 10);
    auto& anim = e.GetGameObject().AddComponent<Animation>();
    anim.AddClip(AnimationClip::Builder("fade").Alpha("", {{0, 1}, {0.25f, 0}}).Build());
    anim.Play("fade");
    RunFrames(30);
    ASSERT_NE(e.Drawer(), nullptr);
    EXPECT_FLOAT_EQ(e.Drawer()->GetColor().a, 0);
    // Live particles prove that the blank frame comes from the alpha and not from particles that
    // ran out.
    EXPECT_GT(e.ParticleCount(), 0);
    // The empty rectangle leaves the whole frame counted as outside.
    EXPECT_EQ(CountChanged(Render(), BLACK, 0, 0, 0, 0).outside, 0);
}

TEST_F(ParticleRenderTest, AllParticlesGoInOneDrawCall) {
    auto& e = Emitter({0, 0, 0}, 300, 10);
    e.Settings().blend = BlendMode::Additive;
    e.Advance(0.1f);
    NullRenderer null(200, 200);
    null.BeginFrame(Color::Black());
    camera->Render(null);
    null.EndFrame();
    int meshes = 0;
    for (const auto& cmd : null.Commands()) {
        if (cmd.kind != DrawKind::Mesh) continue;
        ++meshes;
        // A particle is a quad of 4 vertices and two triangles, so 300 of them give 1200 vertices
        // and 1800 indices.
        EXPECT_EQ(cmd.count, 300 * 4);
        EXPECT_EQ(cmd.indexCount, 300 * 6);
        EXPECT_EQ(cmd.blend, BlendMode::Additive);
        EXPECT_TRUE(cmd.texture.Valid());
    }
    EXPECT_EQ(meshes, 1);

    // A texture look draws with that texture.
    const Texture star = Texture::FromImage(Image(4, 4, Rgba8{255, 255, 0, 255}), "star");
    // No Advance follows, so the new look and texture must reach the draw call at render time,
    // unlike the blend mode.
    e.Settings().look = ParticleLook::Texture;
    e.Settings().texture = star;
    null.BeginFrame(Color::Black());
    camera->Render(null);
    null.EndFrame();
    bool drewStar = false;
    for (const auto& cmd : null.Commands()) drewStar |= cmd.kind == DrawKind::Mesh && cmd.texture == star;
    EXPECT_TRUE(drewStar);
}

}  // namespace
