/*
 * Checks that a countdown steps its number, fills its ring and calls back once, after the slower
 * of the two. The fixture builds a hidden view, and Watch runs simulated frames while it records
 * text changes and the time of the callback. Tests start a countdown with DoCountdown, let time
 * pass and compare what was seen with a tolerance of about one frame. A callback has to set the
 * fixture's done flag for Watch to note its time.
 */
#include "game/play/CountdownView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/Canvas.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

using Nuvo::Keyrun::CountdownView;

class CountdownViewTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        view = &CountdownView::Create(MakeCanvas());
        // Hidden first, so a test can tell that DoCountdown itself shows the view.
        view->GetGameObject().SetActive(false);
    }
    std::string Text() const { return view->lbCountdown->Text(); }
    float Fill() const { return view->spriteCountdown->FillAmount(); }

    // Runs `seconds` in frames of `step`, noting every text change with the time it was seen.
    struct Change {
        double at;
        std::string text;
    };
    // Times are read after each frame, so a change is noted up to one step late, and two changes
    // within one frame would count as one.
    std::vector<Change> Watch(double seconds, double step = 0.05) {
        std::vector<Change> changes;
        std::string last = Text();
        const double start = engine::Time::TimeSeconds();
        // The small margin keeps rounding in the summed steps from adding a frame: 9 s at 0.05
        // stays 180 frames.
        for (double t = 0; t < seconds - 1e-9; t += step) {
            RunFrames(1, step);
            if (Text() != last) changes.push_back({engine::Time::TimeSeconds() - start, last = Text()});
            if (done && doneAt < 0) doneAt = engine::Time::TimeSeconds() - start;
        }
        return changes;
    }

    CountdownView* view = nullptr;
    int calls = 0;
    bool done = false;
    double doneAt = -1;
};

TEST_F(CountdownViewTest, NumberStepsDownRingFillsAndTheCallbackComesAfterBoth) {
    struct Case {
        float duration, step;
        std::vector<std::string> texts;  // the first is shown at once
        double end;                      // seconds to the callback
    };
    const Case cases[] = {
        {8, 1, {"8", "7", "6", "5", "4", "3", "2", "1", "0"}, 8},
        // Three steps of 0.5 outlast the 1.25 s fill: the callback waits for the last step.
        {1.25f, 0.5f, {"1.25", "0.75", "0.25", "-0.25"}, 1.5},
        // One step of 3 s over a 2 s fill.
        {2, 3, {"2", "-1"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.duration << " by " << c.step);
        // The same view and fixture serve each case in turn. Without this reset doneAt would keep
        // the time of the case before.
        calls = 0;
        done = false;
        doneAt = -1;
        view->DoCountdown(c.duration, c.step, [this] {
            ++calls;
            done = true;
        });
        EXPECT_TRUE(view->GetGameObject().ActiveSelf()) << "the view is shown";
        EXPECT_EQ(Text(), c.texts.front());
        EXPECT_EQ(Fill(), 0);
        auto changes = Watch(c.end + 1);
        ASSERT_EQ(changes.size(), c.texts.size() - 1);
        for (size_t i = 0; i < changes.size(); ++i) {
            EXPECT_EQ(changes[i].text, c.texts[i + 1]);
            // In the 1.25 by 0.5 case "0.75", "0.25" and "-0.25" are due at 0.5, 1 and 1.5 s. The
            // tolerance is one frame of 0.05 s plus rounding.
            EXPECT_NEAR(changes[i].at, c.step * double(i + 1), 0.051) << changes[i].text;
        }
        EXPECT_EQ(calls, 1);
        EXPECT_NEAR(doneAt, c.end, 0.051);
        EXPECT_FLOAT_EQ(Fill(), 1);
        EXPECT_FALSE(view->IsCounting());
    }
}

TEST_F(CountdownViewTest, RingRisesLinearlyOverTheDuration) {
    view->DoCountdown(8, 1, nullptr);
    // With this frame the first check comes at 2.05 s of 8, a fill of 0.256, and the second at
    // 6.05 s, 0.756. Both lie within 0.01 of the quarter marks.
    RunFrames(1, 0.05);
    for (int i = 0; i < 40; ++i) RunFrames(1, 0.05);
    EXPECT_NEAR(Fill(), 0.25f, 0.01f);
    for (int i = 0; i < 80; ++i) RunFrames(1, 0.05);
    EXPECT_NEAR(Fill(), 0.75f, 0.01f);
}

TEST_F(CountdownViewTest, StoppedOrRestartedCountdownCallsNothing) {
    view->DoCountdown(8, 1, [this] { ++calls; });
    Watch(3);
    EXPECT_EQ(Text(), "5");
    view->StopCountdown();
    // Outlasts the 5 s that were left, so a countdown still running would have called back.
    Watch(8);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Text(), "5") << "the number stays where it stopped";

    // A new countdown replaces a running one: only the new callback comes, once.
    int second = 0;
    view->DoCountdown(4, 1, [this] { ++calls; });
    Watch(2);
    view->DoCountdown(2, 1, [&second] { ++second; });
    EXPECT_EQ(Text(), "2");
    EXPECT_EQ(Fill(), 0);
    // The replaced countdown had 2 s to go, so 6 s would also show a late call from it.
    Watch(6);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(CountdownViewTest, StepOfZeroOnlyFillsTheRing) {
    // Without steps the callback waits for the fill alone, due after 1 s and so well inside the 2
    // s watched.
    view->DoCountdown(1, 0, [this] { ++calls; });
    auto changes = Watch(2);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(Text(), "1");
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(Fill(), 1);
}

}  // namespace
