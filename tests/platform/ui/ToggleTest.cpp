/*
 * Taps three toggles in one group, or sets them from code, and checks which is on, how opaque its
 * check mark is and in what order the changes are announced. The handlers append to one log, such
 * as "1-" for tab 1 going off, and note the current toggle during the call. The group links the
 * toggles, so turning one on also turns off the one that was on.
 */
#include <string>
#include <vector>

#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

using engine::Vec2;

// Three tabs side by side in a group, each with a check mark that shows while it is on.
class ToggleTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        auto& canvas = MakeCanvas();
        auto& bar = engine::GameObject::Create("Tabs", &canvas.GetGameObject());
        group = &bar.AddComponent<ui::ToggleGroup>();
        for (int i = 0; i < 3; ++i) {
            auto& image =
                Make<ui::Image>(bar, "Tab" + std::to_string(i), {-300.f + 300.f * float(i), 0}, {200, 100});
            auto& toggle = image.GetGameObject().AddComponent<ui::Toggle>();
            auto& mark = Make<ui::Image>(image, "Mark", {}, {50, 50});
            toggle.SetGraphic(&mark);
            toggle.SetGroup(group);
            // i is captured by value, since the handler outlives the loop pass. The log entry and
            // the current toggle are pushed together, so the two lists line up index by index.
            toggle.onValueChanged.Add([this, i](bool on) {
                log.push_back(std::to_string(i) + (on ? "+" : "-"));
                currentInHandler.push_back(ui::Toggle::Current());
            });
            tabs.push_back(&toggle);
            marks.push_back(&mark);
        }
    }
    Vec2 At(int i) const { return CentreOf(*tabs[static_cast<size_t>(i)]->GetComponent<ui::Image>()); }

    ui::ToggleGroup* group = nullptr;
    std::vector<ui::Toggle*> tabs;
    std::vector<ui::Image*> marks;
    std::vector<std::string> log;
    std::vector<ui::Toggle*> currentInHandler;
};

TEST_F(ToggleTest, TappingATabTurnsItOnAndTheOthersOff) {
    EXPECT_EQ(group->ActiveToggle(), nullptr);
    EXPECT_EQ(marks[0]->GetAlpha(), 0);
    Tap(At(1));
    EXPECT_TRUE(tabs[1]->IsOn());
    EXPECT_EQ(marks[1]->GetAlpha(), 1);
    Tap(At(2));
    EXPECT_FALSE(tabs[1]->IsOn());
    EXPECT_TRUE(tabs[2]->IsOn());
    EXPECT_EQ(marks[1]->GetAlpha(), 0);
    EXPECT_EQ(group->ActiveToggle(), tabs[2]);
    // The one going off is announced before the one coming on; each sees itself as the current toggle.
    EXPECT_EQ(log, (std::vector<std::string>{"1+", "1-", "2+"}));
    EXPECT_EQ(currentInHandler, (std::vector<ui::Toggle*>{tabs[1], tabs[1], tabs[2]}));
    EXPECT_EQ(ui::Toggle::Current(), nullptr);

    // A second tap on the active tab changes nothing and so logs nothing, until switching off is
    // allowed and the same tap leaves the group with none on.
    Tap(At(2));
    EXPECT_TRUE(tabs[2]->IsOn()) << "the group keeps one on";
    EXPECT_EQ(log.size(), 3u);
    group->SetAllowSwitchOff(true);
    Tap(At(2));
    EXPECT_FALSE(tabs[2]->IsOn());
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(ToggleTest, SettingFromCodeAnnouncesOnlyChangesAndCanBeQuiet) {
    tabs[0]->SetIsOn(true);
    // The second call changes nothing, so the log gets a single "0+".
    tabs[0]->SetIsOn(true);
    tabs[1]->SetIsOn(true, false);
    EXPECT_EQ(log, (std::vector<std::string>{"0+"}))
        << "a quiet change is quiet for the one it turns off too";
    EXPECT_TRUE(tabs[1]->IsOn());
    EXPECT_FALSE(tabs[0]->IsOn());

    // A toggle joining a group while on turns the group's one off.
    auto& extra =
        Make<ui::Image>(tabs[0]->GetGameObject(), "Extra").GetGameObject().AddComponent<ui::Toggle>();
    // Turned on before it has a group, so tab 1 stays on until SetGroup.
    extra.SetIsOn(true);
    extra.SetGroup(group);
    EXPECT_FALSE(tabs[1]->IsOn());
    EXPECT_EQ(group->ActiveToggle(), &extra);
    group->SetAllTogglesOff();
    EXPECT_FALSE(group->AnyTogglesOn());
}

}  // namespace
