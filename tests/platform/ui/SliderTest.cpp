/*
 * Drives a slider through presses, drags and taps and checks its value, its handle's place and its
 * change events, with the bar lying from screen x 170 to 370 at two canvas units a pixel.
 */
#include <vector>

#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

using engine::Vec2;

// A 400-unit slider (200 pixels on the 540 x 960 screen) with a handle.
class SliderTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        slider = &Make<ui::Slider>(MakeCanvas(), "Volume", {}, {400, 40});
        handle = &Make<ui::Image>(*slider, "Handle", {}, {40, 60});
        slider->SetHandle(handle);
        slider->onValueChanged.Add([this](float v) { values.push_back(v); });
    }
    // The screen point at a fraction of the slider's length.
    Vec2 At(float f) const { return {170 + 200 * f, 480}; }

    ui::Slider* slider = nullptr;
    ui::Image* handle = nullptr;
    std::vector<float> values;
};

TEST_F(SliderTest, PressJumpsToTheFingerAndADragFollowsIt) {
    Press(At(0.25f));
    EXPECT_NEAR(slider->Value(), 0.25f, 1e-4f);
    EXPECT_NEAR(handle->CanvasRect().Center().x, -100, 0.01f);
    MoveTo(At(0.6f));
    EXPECT_NEAR(slider->Value(), 0.6f, 1e-4f);
    MoveTo(At(1.4f));
    EXPECT_EQ(slider->Value(), 1) << "past the end it stays at the end";
    Release(At(1.4f));
    // One event each for 0.25, 0.6 and 1; the release past the end adds none.
    EXPECT_EQ(values.size(), 3u);

    slider->SetSteps(5);  // 0, 0.25, 0.5, 0.75, 1
    // 0.4 is nearer to 0.5 than to 0.25.
    Tap(At(0.4f));
    EXPECT_EQ(slider->Value(), 0.5f);
    slider->SetDirection(ui::ProgressBar::Direction::RightToLeft);
    // Measured from the right, 0.2 becomes 0.8, which snaps to 0.75.
    Tap(At(0.2f));
    EXPECT_EQ(slider->Value(), 0.75f);
    slider->SetInteractable(false);
    Tap(At(0.9f));
    EXPECT_EQ(slider->Value(), 0.75f);
}

}  // namespace
