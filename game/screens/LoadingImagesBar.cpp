/*
 * Turns a progress fraction into a whole number of visible pictures by switching their objects on
 * or off.
 */
#include "game/screens/LoadingImagesBar.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"

namespace Nuvo::Keyrun {

void LoadingImagesBar::Start() { SetProgress(0); }

void LoadingImagesBar::SetProgress(float p) {
    // NaN becomes 0 first, because clamp would let it through.
    currentProgress = std::clamp(std::isnan(p) ? 0.0f : p, 0.0f, 1.0f);
    UpdateProgressBar();
}

void LoadingImagesBar::UpdateProgressBar() {
    // The small addition keeps float rounding from losing a picture: a product of 6.99999 still
    // counts as 7.
    const int n = static_cast<int>(std::floor(currentProgress * static_cast<float>(listImages.size()) + 1e-4f));
    for (int i = 0; i < static_cast<int>(listImages.size()); ++i) {
        if (auto* image = listImages[i].Get()) image->GetGameObject().SetActive(i < n);
    }
}

int LoadingImagesBar::ShownCount() const {
    int shown = 0;
    for (const auto& image : listImages)
        if (image && image->GetGameObject().ActiveSelf()) ++shown;
    return shown;
}

}  // namespace Nuvo::Keyrun
