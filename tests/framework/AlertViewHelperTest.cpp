#include <gtest/gtest.h>

#include <thread>

#include "framework/AlertViewHelper.h"
#include "framework/AndroidAlertViewListenerProxy.h"
#include "framework/EnvironmentVariables.h"
#include "framework/GlobalContext.h"
#include "framework/NativeAlertView.h"
#include "platform/android/FakeJava.h"
#include "platform/android/JavaRegistry.h"
#include "platform/android/desktop/AlertViewStandIn.h"
#include "platform/engine/StartupHooks.h"
#include "tests/support/WorldFixture.h"

namespace {

using android::AlertViewStandIn;
using Vantor::AlertViewHelper;
using Vantor::NativeAlertView;

class AlertViewHelperTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        Vantor::GlobalContext::SetEnvironment(std::make_shared<Vantor::EnvironmentVariables>());
    }
    // Installs the native adapter the way the app does: through its start-up hook.
    void InstallNativeAdapter() {
        NativeAlertView::RegisterStartupHook();
        engine::StartupHooks::RunAll();
    }
    // Counts in the fixture, so a test can see both that the right callback ran and that the other
    // didn't.
    void ShowTwoButtons() {
        AlertViewHelper::Instance()->ShowAlertView(
            "Update", "A new version is out", "Update", [this] { ++accepted; }, "Later",
            [this] { ++cancelled; });
    }
    int accepted = 0;
    int cancelled = 0;
};

// Records what the helper passes on and never runs a callback. The cancel callback is kept only as
// set or not set, which is what the one-button test needs.
class FakeAdapter : public Vantor::IAlertView {
public:
    void ShowAlertView(const std::string& title, const std::string&, const std::string&, AlertCallback,
                       const std::string& cancelButtonText, AlertCallback cancelCallback) override {
        titles.push_back(title);
        cancelTexts.push_back(cancelButtonText);
        hadCancelCallback.push_back(static_cast<bool>(cancelCallback));
    }
    std::vector<std::string> titles, cancelTexts;
    std::vector<bool> hadCancelCallback;
};

TEST_F(AlertViewHelperTest, WithoutAnAdapterNothingShowsAndNoCallbackRuns) {
    ShowTwoButtons();
    // Gives a wrongly queued callback the chance to run before the counters are read.
    RunFrames(2);
    EXPECT_TRUE(LogLines().Contains("AlertView> No available alert view adapter", engine::LogLevel::Error));
    EXPECT_EQ(accepted + cancelled, 0);
}

TEST_F(AlertViewHelperTest, ANullAdapterKeepsTheEarlierOne) {
    FakeAdapter adapter;
    AlertViewHelper::Instance()->SetAlertViewAdapter(&adapter);
    AlertViewHelper::Instance()->SetAlertViewAdapter(nullptr);
    EXPECT_TRUE(LogLines().Contains("AlertView> Null alert view adapter", engine::LogLevel::Error));
    EXPECT_EQ(AlertViewHelper::Instance()->AlertViewAdapter(), &adapter);
    // The one-button form sends the empty cancel text and no cancel callback.
    AlertViewHelper::Instance()->ShowAlertView("Error", "Cannot save", "OK", [] {});
    EXPECT_EQ(adapter.titles, (std::vector<std::string>{"Error"}));
    EXPECT_EQ(adapter.cancelTexts, (std::vector<std::string>{""}));
    EXPECT_EQ(adapter.hadCancelCallback, (std::vector<bool>{false}));
}

TEST_F(AlertViewHelperTest, TheStartupHookInstallsTheNativeAdapter) {
    InstallNativeAdapter();
    EXPECT_EQ(AlertViewHelper::Instance()->AlertViewAdapter(), NativeAlertView::Instance());
}

TEST_F(AlertViewHelperTest, AcceptAndCancelReachTheirCallbackOnTheNextFrame) {
    InstallNativeAdapter();
    for (auto answer : {AlertViewStandIn::HeadlessAnswer::Accept, AlertViewStandIn::HeadlessAnswer::Cancel}) {
        bool accept = answer == AlertViewStandIn::HeadlessAnswer::Accept;
        SCOPED_TRACE(accept ? "accept" : "cancel");
        // Both answers share the fixture's counters, so each round starts from zero.
        accepted = cancelled = 0;
        AlertViewStandIn::SetHeadlessAnswer(answer);
        ShowTwoButtons();
        EXPECT_EQ(accepted + cancelled, 0);  // never inside the call
        RunFrames(1);
        EXPECT_EQ(accepted, accept ? 1 : 0);
        EXPECT_EQ(cancelled, accept ? 0 : 1);
        // More frames must not run the callback again; the sum stays 1.
        RunFrames(3);
        EXPECT_EQ(accepted + cancelled, 1);
    }
    auto shown = AlertViewStandIn::ShownAlerts();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, "Update");
    EXPECT_EQ(shown[0].message, "A new version is out");
    EXPECT_EQ(shown[0].acceptButtonText, "Update");
    EXPECT_EQ(shown[0].cancelButtonText, "Later");
    EXPECT_FALSE(shown[0].messageBox);
}

TEST_F(AlertViewHelperTest, AnAnswerFromAnotherThreadRunsOnceOnTheMainThread) {
    InstallNativeAdapter();
    android::FakeJava fake;
    android::JavaObject listener;
    // Takes the place of the plug-in's showAlertView and keeps the listener, argument 1, without
    // answering. The test can then answer when and from where it likes.
    fake.Answer(AlertViewStandIn::CLASS_NAME, "showAlertView", [&](const android::JavaArgs& args) {
        listener = args.at(1).AsObject();
        return android::JavaValue{};
    });
    // Starts as the id of no thread, so the comparison at the end also fails if the callback never
    // ran.
    std::thread::id acceptThread;
    AlertViewHelper::Instance()->ShowAlertView(
        "Rate us", "Enjoying it?", "Yes",
        [&] {
            ++accepted;
            acceptThread = std::this_thread::get_id();
        },
        "No", [&] { ++cancelled; });
    ASSERT_TRUE(listener);
    EXPECT_EQ(listener.ClassName(), "com.vantor.quillframe.alertview.AlertViewPluginListener");

    // The plug-in answers on its own thread, and a faulty one answers again.
    std::thread plugin([listener] {
        listener.Call("OnAccept");
        listener.Call("OnAccept");
        listener.Call("OnCancel");
    });
    // After the join all three answers have been given but no frame has run, so a count of 0 shows
    // that OnAccept didn't call back on the plug-in's thread.
    plugin.join();
    EXPECT_EQ(accepted, 0);
    RunFrames(2);
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(acceptThread, std::this_thread::get_id());
    // The first OnAccept counts; the second one and the OnCancel are the two dropped.
    EXPECT_EQ(LogLines().Count("AlertView> Dropped a second answer"), 2u);
}

TEST_F(AlertViewHelperTest, AnAnswerWithoutACallbackDoesNothing) {
    // A one-button alert answered with its missing cancel button: nothing runs, nothing fails, and the
    // dialog counts as answered (a later answer is dropped, the accept callback never runs).
    int accepts = 0;
    auto oneButton = std::make_shared<Vantor::AndroidAlertViewListenerProxy>([&] { ++accepts; }, nullptr);
    android::JavaObject(oneButton).Call("OnCancel");
    RunFrames(1);
    EXPECT_TRUE(oneButton->Answered());
    EXPECT_EQ(accepts, 0);
    android::JavaObject(oneButton).Call("OnAccept");
    RunFrames(1);
    EXPECT_EQ(accepts, 0);
    EXPECT_EQ(LogLines().Count("AlertView> Dropped a second answer"), 1u);

    auto none = std::make_shared<Vantor::AndroidAlertViewListenerProxy>(nullptr, nullptr);
    android::JavaObject(none).Call("OnAccept");
    RunFrames(1);
    EXPECT_TRUE(none->Answered());
    // A missing callback is a normal case, so it must leave no error line.
    for (const auto& entry : LogLines().Entries())
        EXPECT_NE(entry.level, engine::LogLevel::Error) << entry.message;
}

TEST_F(AlertViewHelperTest, WithoutThePluginNothingShowsAndNoCallbackRuns) {
    InstallNativeAdapter();
    android::JavaRegistry::Unregister(AlertViewStandIn::CLASS_NAME);
    AlertViewStandIn::SetHeadlessAnswer(AlertViewStandIn::HeadlessAnswer::Accept);
    ShowTwoButtons();
    RunFrames(2);
    EXPECT_EQ(accepted + cancelled, 0);
    EXPECT_TRUE(
        LogLines().Contains("AlertView> The alert view plug-in is not available; alert not shown: Update",
                            engine::LogLevel::Error));
    EXPECT_TRUE(AlertViewStandIn::ShownAlerts().empty());
}

}  // namespace
