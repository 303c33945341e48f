/*
 * Runs the leaderboard component against a fake score server and follows a request from the call,
 * through the reply, to the sorted result its listeners receive. The fixture scripts the replies,
 * creates the component and collects its results. Replies arrive asynchronously, so tests wait for
 * a result count, a server call count or a log line before checking anything. The component's
 * lifetime matters as well: it is registered with the service locator while it exists, and a reply
 * that comes after its destruction reaches nobody.
 */
#include "framework/leaderboard/SimpleLeaderboardBehaviour.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/MakerEndpoints.h"
#include "framework/ServiceLocator.h"
#include "framework/samples/LeaderboardSampleScript.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "tests/framework/online/OnlineWorld.h"

namespace {

using testsupport::FakeMakerServer;
using Vantor::Leaderboard::LeaderboardRequestResult;
using Vantor::Leaderboard::SimpleLeaderboardBehaviour;

constexpr const char* ADD_PATH = Vantor::MakerEndpoints::LEADERBOARDS_ADD_SCORE;
constexpr const char* ALL_TIME_PATH = Vantor::MakerEndpoints::LEADERBOARDS_ALL_TIME_SCORES_BY_STAGE_NUM;
// Rows are split by line breaks and fields by ";;;". A and C tie on 20 on purpose, to show that
// equal scores keep the server's order in both sort directions.
constexpr const char* SCORES = "stageNum=0;;;name=A;;;score=20\nstageNum=0;;;name=B;;;score=5\nstageNum=0;;;name=C;;;score=20";

class SimpleLeaderboardBehaviourTest : public testsupport::OnlineWorld {
protected:
    void SetUp() override {
        OnlineWorld::SetUp();
        engine::Application::SetDebugBuildOverride(true);
        server_.OnCall(ADD_PATH, FakeMakerServer::Raw("status=ok"));
        server_.OnCall(ALL_TIME_PATH, FakeMakerServer::Raw(SCORES));
        board_ = &engine::GameObject::Create("Leaderboard").AddComponent<SimpleLeaderboardBehaviour>();
        // The listener is added once here and keeps copies, so results_ grows across all downloads
        // of a test and the tests wait for its size.
        board_->AddScoresDownloaded([this](const LeaderboardRequestResult& r) { results_.push_back(r); });
    }
    std::vector<std::string> Names(const LeaderboardRequestResult& r) {
        std::vector<std::string> out;
        for (const auto& e : r.Scores) out.push_back(e.name);
        return out;
    }
    SimpleLeaderboardBehaviour* board_ = nullptr;
    std::vector<LeaderboardRequestResult> results_;
};

TEST_F(SimpleLeaderboardBehaviourTest, RegistersWhileItLives) {
    auto& locator = Vantor::ServiceLocator::Default();
    EXPECT_EQ(locator.GetService<SimpleLeaderboardBehaviour>(), board_);
    engine::GameObject::Destroy(board_->GetGameObject());
    // A frame runs after Destroy before the locator is asked again, so the removal can take
    // effect.
    RunFrames(1);
    EXPECT_EQ(locator.GetService<SimpleLeaderboardBehaviour>(), nullptr);
}

TEST_F(SimpleLeaderboardBehaviourTest, DownloadsArriveSortedByTheScenesOrder) {
    board_->DownloadAllTimeScores(0);
    ASSERT_TRUE(WaitFor([&] { return results_.size() == 1; }));
    EXPECT_FALSE(results_[0].IsError());
    // Highest first: A 20, C 20, B 5. Ascending order below gives B, A, C and not a plain
    // reversal, because the tie stays A before C.
    EXPECT_EQ(Names(results_[0]), (std::vector<std::string>{"A", "C", "B"}));

    // The flag is read at each request, so changing it on a live component affects the next
    // download and also the order field sent with an upload.
    board_->IsAscending = true;
    board_->DownloadAllTimeScores(0);
    ASSERT_TRUE(WaitFor([&] { return results_.size() == 2; }));
    EXPECT_EQ(Names(results_[1]), (std::vector<std::string>{"B", "A", "C"}));

    board_->UploadScore("Zed", 7, std::nullopt, 1);
    ASSERT_TRUE(WaitFor([&] { return server_.CallCount(ADD_PATH) == 1; }));
    EXPECT_EQ(server_.LastCall().Field("order"), "asc");
    EXPECT_EQ(server_.LastCall().Field("stageNum"), "1");
}

TEST_F(SimpleLeaderboardBehaviourTest, ErrorsReachTheListenersAndLateAnswersNobody) {
    CutNetwork();
    board_->DownloadDailyScores();
    ASSERT_TRUE(WaitFor([&] { return results_.size() == 1; }));
    EXPECT_TRUE(results_[0].IsError());
    EXPECT_TRUE(results_[0].Scores.empty());

    // Undoes CutNetwork by pointing the settings at the fake server again.
    InstallSettings(server_.BaseUrl());
    // The reply is held back until the component is gone.
    auto release = std::make_shared<std::atomic<bool>>(false);
    // The handler owns a share of the flag, so the flag outlives this test body if the handler is
    // still waiting. The flag is atomic because the waiting handler and the test access it
    // concurrently. The wait is capped at 2000 sleeps of 1 ms, about two seconds or a little more,
    // so it ends even if the flag is never set.
    server_.OnCall(ALL_TIME_PATH, [release](const testsupport::MakerCall&) {
        for (int i = 0; i < 2000 && !*release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return FakeMakerServer::Raw(SCORES);
    });
    board_->DownloadAllTimeScores(0);
    engine::GameObject::Destroy(board_->GetGameObject());
    RunFrames(1);
    *release = true;
    Settle(0.5);
    // The one result is the network error from the first half; the held reply added nothing.
    EXPECT_EQ(results_.size(), 1u);
}

TEST_F(SimpleLeaderboardBehaviourTest, TheSampleScriptsButtonsUploadAndListTheScores) {
    auto& sample = engine::GameObject::Create("Sample").AddComponent<Vantor::Samples::LeaderboardSampleScript>();
    // The sample needs a frame before its board is available; it then finds the component made by
    // the fixture.
    RunFrames(1);
    ASSERT_EQ(sample.Board(), board_);
    sample.OnUploadScoreClicked();
    ASSERT_TRUE(WaitFor([&] { return server_.CallCount(ADD_PATH) == 1; }));
    EXPECT_EQ(server_.LastCall().Field("name"), "Player");
    EXPECT_EQ(server_.LastCall().Field("score"), "100");
    EXPECT_EQ(server_.LastCall().Field("stageNum"), "0");

    sample.OnDownloadAllScoresClicked();
    // The sample reports through the log, so the test waits for log lines and not for results_.
    // The 3 is the number of rows in SCORES.
    ASSERT_TRUE(WaitFor([&] { return LogLines().Contains("#Leaderboard# Request complete: 3"); }));
    EXPECT_TRUE(LogLines().Contains("#Leaderboard# Score: A | 20"));
    EXPECT_TRUE(LogLines().Contains("#Leaderboard# Score: B | 5"));

    CutNetwork();
    sample.OnDownloadAllScoresClicked();
    ASSERT_TRUE(WaitFor([&] { return LogLines().Contains("#Leaderboard# Request error: "); }));
}

}  // namespace
