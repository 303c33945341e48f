#pragma once
// Deactivates objects on some platforms: at creation, when both lists are set and the running platform
// is one of platformsToHide, every object of objectsToHide is deactivated.
#include <algorithm>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace Nuvo::Keyrun {

class HideObjectInPlatform : public engine::Component {
public:
    std::vector<engine::RuntimePlatform> platformsToHide;
    std::vector<engine::Ref<engine::GameObject>> objectsToHide;

    // Runs the check now (the creation step; scene code that fills the lists after creation calls it).
    void Apply() {
        if (platformsToHide.empty() || objectsToHide.empty()) return;
        const auto running = engine::Application::Platform();
        if (std::find(platformsToHide.begin(), platformsToHide.end(), running) == platformsToHide.end()) return;
        for (const auto& object : objectsToHide)
            if (object) object->SetActive(false);
    }

protected:
    void Awake() override { Apply(); }
};

}  // namespace Nuvo::Keyrun
