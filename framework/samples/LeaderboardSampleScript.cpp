/*
 * Draws two buttons that send requests to the scene's leaderboard, and logs the scores when the
 * board reports them. Start finds the board and subscribes, and OnDestroy unsubscribes; the
 * drawing callback lives only between OnEnable and OnDisable. Each use of the board checks for
 * null first, so without one the buttons do nothing.
 */
#include "framework/samples/LeaderboardSampleScript.h"

#include "framework/ServiceLocator.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/ui/ImGuiLayer.h"

#if KEYRUN_HAVE_IMGUI
#include <imgui.h>
#endif

namespace Vantor::Samples {

void LeaderboardSampleScript::Start() {
    _Leaderboard = ServiceLocator::Default().GetService<Leaderboard::SimpleLeaderboardBehaviour>();
    if (auto* board = _Leaderboard.Get())
        board->AddScoresDownloaded({this, &LeaderboardSampleScript::OnScoresDownloaded});
}

// Passes the same object and method pair as Start, so the board keeps no callback into a destroyed
// script.
void LeaderboardSampleScript::OnDestroy() {
    if (auto* board = _Leaderboard.Get())
        board->RemoveScoresDownloaded({this, &LeaderboardSampleScript::OnScoresDownloaded});
}

// The lambda captures this, so the id must be kept for OnDisable to take the drawing callback
// away.
void LeaderboardSampleScript::OnEnable() {
    guiId_ = ui::ImGuiLayer::AddGui("LeaderboardSample", [this] { DrawButtons(); });
}

// Zero means nothing is registered; resetting the id makes a repeated call harmless.
void LeaderboardSampleScript::OnDisable() {
    if (guiId_) ui::ImGuiLayer::Remove(guiId_);
    guiId_ = 0;
}

void LeaderboardSampleScript::DrawButtons() {
#if KEYRUN_HAVE_IMGUI
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                   ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    // Room for two 200 by 60 buttons at heights 10 and 80: the second ends at 140, which leaves a
    // margin of 10.
    ImGui::SetNextWindowSize(ImVec2(220, 150));
    if (ImGui::Begin("##LeaderboardSample", nullptr, flags)) {
        ImGui::SetCursorScreenPos(ImVec2(10, 10));
        if (ImGui::Button("Upload Score", ImVec2(200, 60))) OnUploadScoreClicked();
        ImGui::SetCursorScreenPos(ImVec2(10, 80));
        if (ImGui::Button("Download All Scores", ImVec2(200, 60))) OnDownloadAllScoresClicked();
    }
    // ImGui needs End after each Begin, even when Begin returned false, so it stands outside the
    // if.
    ImGui::End();
#endif
}

void LeaderboardSampleScript::OnUploadScoreClicked() {
    if (auto* board = _Leaderboard.Get()) board->UploadScore(_PlayerName, _Score, std::nullopt, 0);
}

void LeaderboardSampleScript::OnDownloadAllScoresClicked() {
    if (auto* board = _Leaderboard.Get()) board->DownloadAllTimeScores(0);
}

// An error ends the handler before the scores are read; an empty success logs just the count, 0.
void LeaderboardSampleScript::OnScoresDownloaded(const Leaderboard::LeaderboardRequestResult& result) {
    if (result.IsError()) {
        engine::Log::Info("#Leaderboard# Request error: " + result.Error);
        return;
    }
    engine::Log::Info(engine::Format("#Leaderboard# Request complete: {0}", result.Scores.size()));
    for (const auto& entry : result.Scores)
        engine::Log::Info(engine::Format("#Leaderboard# Score: {0} | {1}", entry.name, entry.score));
}

}  // namespace Vantor::Samples
