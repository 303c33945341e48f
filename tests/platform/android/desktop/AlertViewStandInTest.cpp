/*
 * Tests the desktop alert dialog in its headless mode, where a setting takes the place of the
 * user's click. A test picks the answer, shows a dialog through the Java bridge with a data object
 * and a listener, and compares the callbacks the listener received. The setting and the list of
 * shown alerts belong to the current world and start again after a reset.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "platform/android/JavaClass.h"
#include "platform/android/JavaProxy.h"
#include "platform/android/desktop/AlertViewStandIn.h"
#include "platform/engine/Reset.h"
#include "tests/support/WorldFixture.h"

namespace {

using android::AlertViewStandIn;
using android::JavaClass;
using android::JavaObject;
using android::JavaValue;
using Answer = AlertViewStandIn::HeadlessAnswer;

class AlertViewStandInTest : public testsupport::WorldFixture {
protected:
    // Shows a dialog as the alert adapter does and reports the listener's calls.
    std::vector<std::string> Show(const std::string& cancelText) {
        JavaObject data = JavaClass(AlertViewStandIn::DATA_CLASS_NAME).New();
        // ASSERT_TRUE cannot be used here, as it returns without a value and this helper returns
        // one.
        EXPECT_TRUE(data);
        data.Set("title", "T");
        data.Set("message", "M");
        data.Set("acceptButtonText", "OK");
        data.Set("cancelButtonText", cancelText);
        // Both handlers share ownership of the list, so it stays valid even if the listener is
        // kept after Show ends.
        auto calls = std::make_shared<std::vector<std::string>>();
        auto listener =
            std::make_shared<android::JavaProxy>("com.vantor.quillframe.alertview.AlertViewPluginListener");
        listener->On("OnAccept", [calls](const android::JavaArgs&) {
            calls->push_back("OnAccept");
            return JavaValue{};
        });
        listener->On("OnCancel", [calls](const android::JavaArgs&) {
            calls->push_back("OnCancel");
            return JavaValue{};
        });
        JavaClass(AlertViewStandIn::CLASS_NAME).CallStatic("showAlertView", {data, listener});
        // This copy holds only the callbacks made before showAlertView returned, so the tests also
        // require the headless answer to arrive during the call itself.
        return *calls;
    }
};

TEST_F(AlertViewStandInTest, HeadlessDialogsAnswerAsTheSettingSays) {
    struct Case {
        Answer answer;
        const char* cancelText;
        std::vector<std::string> expected;
    };
    // Dismissing a dialog depends on its buttons: with cancel text "No" it reports OnCancel, and
    // with an empty text it reports OnAccept. None leaves the dialog unanswered, so neither
    // callback is made.
    const std::vector<Case> cases = {
        {Answer::Accept, "No", {"OnAccept"}},
        {Answer::Cancel, "No", {"OnCancel"}},
        {Answer::Dismiss, "No", {"OnCancel"}},  // the escape button is cancel...
        {Answer::Dismiss, "", {"OnAccept"}},    // ...or the only button there is
        {Answer::None, "No", {}},
    };
    // The expected answers hold only where no real message box can open, so this is checked before
    // the first dialog.
    EXPECT_FALSE(AlertViewStandIn::CanShowMessageBox());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("cancel text \"") + c.cancelText + "\", answer " +
                     std::to_string(int(c.answer)));
        AlertViewStandIn::SetHeadlessAnswer(c.answer);
        EXPECT_EQ(Show(c.cancelText), c.expected);
    }
    // Every row adds one alert, including the one whose listener is never called, so five rows
    // give five records.
    EXPECT_EQ(AlertViewStandIn::ShownAlerts().size(), cases.size());
    EXPECT_TRUE(LogLines().Contains("Alert view: \"T\" \"M\" [OK] [No]", engine::LogLevel::Info));
}

TEST_F(AlertViewStandInTest, TheSettingAndTheRecordStartAfreshInEveryWorld) {
    // None differs from the default, so finding Dismiss after the reset proves that the setting
    // was restored.
    AlertViewStandIn::SetHeadlessAnswer(Answer::None);
    Show("No");
    engine::ResetWorld();
    EXPECT_EQ(AlertViewStandIn::GetHeadlessAnswer(), Answer::Dismiss);
    EXPECT_TRUE(AlertViewStandIn::ShownAlerts().empty());
}

TEST_F(AlertViewStandInTest, ACallWithoutDataOrListenerFailsWithAnErrorLine) {
    JavaValue result =
        JavaClass(AlertViewStandIn::CLASS_NAME).CallStatic("showAlertView", {JavaValue{}, JavaValue{}});
    EXPECT_TRUE(result.IsNone());
    EXPECT_TRUE(
        LogLines().Contains("Java exception in com.vantor.quillframe.alertview.AlertViewPlugin.showAlertView",
                            engine::LogLevel::Error));
    // A call that fails leaves no entry, so the record holds no dialog that was never shown.
    EXPECT_TRUE(AlertViewStandIn::ShownAlerts().empty());
}

}  // namespace
