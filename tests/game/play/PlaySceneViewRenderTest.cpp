// The HUD drawn headless: the backdrop, score, marks and card reach the pixels, and a picture of it
// is saved for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "game/play/CountdownView.h"
#include "game/play/ParticleLayer.h"
#include "game/play/PlaySceneView.h"
#include "game/play/RecordView.h"
#include "game/play/RunBackground.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/render/ImageCodec.h"
#include "platform/ui/Canvas.h"
#include "tests/support/SoftwareRenderTarget.h"
#include "tests/support/WorldFixture.h"

namespace {

using Nuvo::Keyrun::PlaySceneView;
using Nuvo::Keyrun::RecordRow;
using Nuvo::Keyrun::RunParticles;

std::filesystem::path ScreenshotDir() {
    if (const char* dir = std::getenv("KEYRUN_SCREENSHOT_DIR"); dir && *dir) return dir;
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path("screenshots") : exe.parent_path().parent_path() / "screenshots";
}

void SavePng(const engine::Image& image, const std::string& name) {
    const auto png = engine::ImageCodec::EncodePng(image);
    ASSERT_TRUE(png.Ok()) << png.error;
    const auto dir = ScreenshotDir();
    std::filesystem::create_directories(dir);
    std::ofstream out(dir / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.bytes.data()), std::streamsize(png.bytes.size()));
}

int Distance(engine::Rgba8 a, engine::Rgba8 b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

class PlaySceneViewRenderTest : public testsupport::WorldFixture {
protected:
    static constexpr int W = 540, H = 960;
    void SetUp() override {
        WorldFixture::SetUp();
        target = std::make_unique<testsupport::SoftwareRenderTarget>(W, H);
        ASSERT_TRUE(target->Ok());
        auto& canvas = engine::GameObject::Create("Canvas").AddComponent<ui::Canvas>();
        view = &PlaySceneView::Create(canvas);
    }
    void TearDown() override {
        target.reset();
        WorldFixture::TearDown();
    }
    // Canvas units (1080 x 1920, origin at the centre) to pixels of the 540 x 960 target.
    engine::Rgba8 AtCanvas(float x, float y) const {
        return target->At(int((x + 540) / 2), int((960 - y) / 2));
    }

    std::unique_ptr<testsupport::SoftwareRenderTarget> target;
    PlaySceneView* view = nullptr;
};

TEST_F(PlaySceneViewRenderTest, HudDrawsBackdropScoreMarksAndCard) {
    view->SetSongInfo("Canon in D", 480);
    view->SetDiamondCount(36);
    view->ShowScore(128);
    RunFrames(2);
    const engine::Image calm = target->RenderFrame();
    const engine::Rgba8 calmMiddle = AtCanvas(-300, -200);

    view->SetBackgroundTrigger("SecondStar");
    view->SetParticles(RunParticles::StarDust, true, 20);
    view->ShowRecordRow(RecordRow::Stars, 2, 0.25f);
    RunFrames(90);
    view->Particles(RunParticles::StarDust)->Emitter().Simulate(2.5f);
    const engine::Image& frame = target->RenderFrame();
    SavePng(frame, "hud.png");

    // The backdrop is light and warmed after the second star (more red than blue).
    const engine::Rgba8 warm = AtCanvas(-300, -200);
    EXPECT_GT(calmMiddle.b, calmMiddle.r) << "the calm backdrop is blue-ish";
    EXPECT_GT(warm.r, warm.b) << "two stars warm it";
    EXPECT_GT(int(warm.r) + warm.g + warm.b, 3 * 170) << "and it stays light";

    // The score's coral shows near its centre line; the gold of a lit star shows in the row.
    bool coral = false;
    for (int x = -200; x <= 200 && !coral; x += 4) {
        const auto p = AtCanvas(float(x), 960 - 300);
        coral = p.r > 200 && p.g < 140 && p.b < 160;
    }
    EXPECT_TRUE(coral) << "score digits are drawn";
    bool gold = false;
    for (int x = -250; x <= 250 && !gold; x += 3) {
        const auto p = AtCanvas(float(x), 960 - 480);
        gold = p.r > 220 && p.g > 140 && p.b < 110;
    }
    EXPECT_TRUE(gold) << "a lit star is drawn";
    // The card's translucent white lifts the top-left corner above the bare backdrop.
    EXPECT_GT(Distance(AtCanvas(-540 + 60, 960 - 60), calm.At(0, 0)), 0);
}

TEST_F(PlaySceneViewRenderTest, ListenModeLookIsGoldWithSnowAndTheStopButton) {
    view->SetSongInfo("Für Elise", 1024);
    view->ShowScore(0);
    view->SetParticles(RunParticles::Bubble, true);
    view->SetBackgroundTrigger("SecondCrown");
    view->SetParticles(RunParticles::Snow, true, -1, true);
    view->SetStopAutoPlayVisible(true);
    view->ShowRecordRow(RecordRow::Crowns, 3, 0);
    view->SetEndlessLabelVisible(true);
    RunFrames(90);
    const engine::Image& frame = target->RenderFrame();
    SavePng(frame, "hud_listen.png");
    // Snow and bubbles drift over the backdrop, so most of a row of samples, not every one, shows it.
    int gold = 0;
    for (int x = -480; x <= 480; x += 80) {
        const engine::Rgba8 bottom = AtCanvas(static_cast<float>(x), -900);
        if (bottom.r > 200 && bottom.b < 120) ++gold;
    }
    EXPECT_GE(gold, 9) << "crown moods are gold";
    // The stop button's dark disc, top right under the counter.
    const engine::Rgba8 stop = AtCanvas(540 - 36 - 56 - 40, 960 - 176 - 56);
    EXPECT_LT(int(stop.r) + stop.g + stop.b, 3 * 120);
}

// Half-way through, the ring is lit on its right half (clockwise from the top) and bare on the left.
TEST_F(PlaySceneViewRenderTest, CountdownRingFillsClockwiseFromTheTop) {
    auto& canvas = engine::GameObject::Create("Popup").AddComponent<ui::Canvas>();
    canvas.SetSortingOrder(10);
    auto& countdown = Nuvo::Keyrun::CountdownView::Create(canvas, 400);
    countdown.DoCountdown(8, 1, nullptr);
    RunFrames(80, 0.05);
    EXPECT_EQ(countdown.lbCountdown->Text(), "4");
    const engine::Image& frame = target->RenderFrame();
    SavePng(frame, "countdown.png");
    // The ring runs between radii 156 and 198 units; sample its middle at 3 and 9 o'clock.
    const engine::Rgba8 right = AtCanvas(177, 0), left = AtCanvas(-177, 0);
    EXPECT_GT(right.r, 200);
    EXPECT_LT(right.b, 120) << "amber fill on the right";
    EXPECT_GT(Distance(right, left), 120) << "the left half is still the pale track";
}

}  // namespace
