#pragma once
// Scrolls its scroll view by scrollSpeed units every frame (an endless scroller of a menu backdrop).
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/ScrollView.h"

namespace Nuvo::Keyrun {

class AutoScroll : public engine::Component {
public:
    engine::Ref<ui::ScrollView> scrollView;
    float scrollSpeed = 0.05f;

protected:
    void Update() override {
        if (auto* view = scrollView.Get()) view->ScrollBy({0, scrollSpeed});
    }
};

}  // namespace Nuvo::Keyrun
