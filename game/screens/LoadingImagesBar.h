#pragma once
// A progress bar made of pictures: of its N pictures, the first floor(progress x N) are shown and the rest
// hidden. Its progress is 0 (all hidden) when it starts.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Image.h"

namespace Nuvo::Keyrun {

class LoadingImagesBar : public engine::Component {
public:
    // The bar's pictures, first to last (set by the scene).
    std::vector<engine::Ref<ui::Image>> listImages;
    float currentProgress = 0;

    // Clamps to 0..1 and redraws.
    void SetProgress(float p);
    void UpdateProgressBar();
    // Pictures shown now.
    int ShownCount() const;

protected:
    void Start() override;
};

}  // namespace Nuvo::Keyrun
