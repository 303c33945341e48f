#include "game/screens/AchievementBanner.h"

namespace Nuvo::Keyrun {

namespace {
constexpr const char* HIDE_TAG = "hide";
}

void AchievementBanner::ShowAchievement(const std::string& title, const std::string& description) {
    if (auto* label = txtTitle.Get()) label->SetText(title);
    if (auto* label = txtDescription.Get()) label->SetText(description);
    if (auto* shown = panel.Get()) shown->SetActive(true);
    StopCoroutine(HIDE_TAG);
    if (GetGameObject().ActiveInHierarchy()) StartCoroutine(HideLater(), HIDE_TAG);
}

void AchievementBanner::Hide() {
    StopCoroutine(HIDE_TAG);
    if (auto* shown = panel.Get()) shown->SetActive(false);
}

void AchievementBanner::OnEnable() {
    // Back in view with a banner up (shown while out of view, or hidden from view half-way): it gets its
    // time again rather than staying for good.
    if (IsShown()) {
        StopCoroutine(HIDE_TAG);
        StartCoroutine(HideLater(), HIDE_TAG);
    }
}

bool AchievementBanner::IsShown() const {
    auto* shown = panel.Get();
    return shown && shown->ActiveSelf();
}

engine::Routine AchievementBanner::HideLater() {
    co_await engine::Seconds{SHOW_SECONDS};
    if (auto* shown = panel.Get()) shown->SetActive(false);
}

}  // namespace Nuvo::Keyrun
