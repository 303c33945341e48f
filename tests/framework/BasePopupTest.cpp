/*
 * Checks how a popup is copied from a template and how its buttons end it. CreatePopup on a
 * template builds an active copy under the object that GetParentTransform gives, here a layer
 * shared through PopupLayer. A button runs its action if it has one, then hides the popup at once
 * and destroys it by the next frame, which the tests watch through a Ref that turns empty.
 */
#include <gtest/gtest.h>

#include "framework/BasePopup.h"
#include "framework/EnvironmentVariables.h"
#include "framework/GlobalContext.h"
#include "tests/support/WorldFixture.h"

namespace {

using Vantor::BasePopup;

// One static reference shared by the fixture, which sets it, and TestPopup, which reads it. It
// outlives a test, so TearDown clears it.
engine::Ref<engine::GameObject>& PopupLayer() {
    static engine::Ref<engine::GameObject> layer;
    return layer;
}

class TestPopup : public BasePopup {
protected:
    engine::GameObject* GetParentTransform() override { return PopupLayer().Get(); }
};

class BasePopupTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        Vantor::GlobalContext::SetEnvironment(std::make_shared<Vantor::EnvironmentVariables>());
        auto& layer = engine::GameObject::Create("Popups");
        layer.SetLocalPosition({100, 200, 0});
        PopupLayer() = &layer;
        popupTemplate = &BasePopup::MakeTemplate<TestPopup>(
            "RateMePopup",
            [](engine::GameObject& object, BasePopup&) { engine::GameObject::Create("OkButton", &object); });
        // Template and layer both sit away from the origin, so a copy at 0, 0 shows that its local
        // position was reset and not copied.
        popupTemplate->GetGameObject().SetLocalPosition({5, 5, 0});
    }
    void TearDown() override {
        PopupLayer() = nullptr;
        WorldFixture::TearDown();
    }
    TestPopup* popupTemplate = nullptr;
};

TEST_F(BasePopupTest, ACopyIsBuiltUnderTheParentAtTheOrigin) {
    EXPECT_FALSE(popupTemplate->GetGameObject().ActiveSelf());
    BasePopup* copy = popupTemplate->CreatePopup();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, popupTemplate);
    EXPECT_NE(dynamic_cast<TestPopup*>(copy), nullptr);
    engine::GameObject& object = copy->GetGameObject();
    EXPECT_EQ(object.Name(), "RateMePopup");
    EXPECT_TRUE(object.ActiveInHierarchy());
    EXPECT_EQ(object.Parent(), PopupLayer().Get());
    EXPECT_EQ(object.LocalPosition().x, 0);
    EXPECT_EQ(object.LocalPosition().y, 0);
    EXPECT_NE(object.FindChild("OkButton"), nullptr);
    // A copy of a copy is a popup too.
    EXPECT_NE(copy->CreatePopup(), nullptr);
}

TEST_F(BasePopupTest, ButtonsRunTheirActionBeforeTheCopyIsDestroyed) {
    struct Case {
        const char* button;
        std::string expected;
    };
    const Case cases[] = {{"accept", "accept"}, {"cancel", "cancel"}, {"close", "close"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        BasePopup* copy = popupTemplate->CreatePopup();
        // copy is a plain pointer and can't be asked once its object is gone; the Ref can be
        // tested.
        engine::Ref<engine::GameObject> object(copy->GetGameObject());
        std::string ran;
        bool aliveDuringAction = false;
        // name is captured by value, as the parameter is gone when the button is clicked; ran and
        // the flag live in the loop body and go by reference.
        auto action = [&](const char* name) {
            return [&, name] {
                // Appends, so a second run or another button's action would show up in the text.
                ran += name;
                aliveDuringAction = object && object->ActiveSelf();
            };
        };
        copy->InitAction(action("accept"), action("cancel"), action("close"));
        std::string button = c.button;
        if (button == "accept") copy->OnClickAccept();
        if (button == "cancel") copy->OnClickCancel();
        if (button == "close") copy->OnClickClose();
        EXPECT_EQ(ran, c.expected);
        EXPECT_TRUE(aliveDuringAction);
        RunFrames(1);
        EXPECT_FALSE(object);
    }
}

TEST_F(BasePopupTest, AButtonWithoutAnActionStillDestroysThePopup) {
    BasePopup* copy = popupTemplate->CreatePopup();
    engine::Ref<engine::GameObject> object(copy->GetGameObject());
    copy->OnClickClose();
    EXPECT_FALSE(object->ActiveSelf());
    RunFrames(1);
    EXPECT_FALSE(object);
}

TEST_F(BasePopupTest, APopupThatIsNoTemplateMakesNoCopy) {
    // Added straight to an object and not made by MakeTemplate, so CreatePopup refuses it.
    auto& plain = engine::GameObject::Create("Loose").AddComponent<TestPopup>();
    EXPECT_EQ(plain.CreatePopup(), nullptr);
    EXPECT_TRUE(LogLines().Contains("Popup> Not a popup template: Loose", engine::LogLevel::Error));
}

}  // namespace
