/*
 * Keeps a star's lit state in the active flag of its starActive object alone; with no such object,
 * the star counts as unlit.
 */
#include "game/screens/RateItemView.h"

#include <string>

#include "game/telemetry/LogManager.h"

void RateItemView::OnClickStar() {
    LogManager::Log_InteractWithPopup("rate popup", "click star " + std::to_string(index), "none", 0);
    onStarClick.Invoke(index);
}

void RateItemView::RateActive(bool isActive) {
    if (auto* lit = starActive.Get()) lit->SetActive(isActive);
}

bool RateItemView::IsLit() const {
    const auto* lit = starActive.Get();
    return lit && lit->ActiveSelf();
}
