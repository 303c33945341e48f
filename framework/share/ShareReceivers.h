#pragma once
// The share sheet's receiver components on "QuillframeReceiver": "OnShareScreenComplete" and
// "OnShareVideoComplete" each post their event built from the answer text.
#include <string>

#include "platform/engine/Component.h"

namespace Vantor {

class ShareScreenReceiver : public engine::Component {
public:
    ShareScreenReceiver();
    void OnShareScreenComplete(const std::string& answer);
};

class ShareVideoReceiver : public engine::Component {
public:
    ShareVideoReceiver();
    void OnShareVideoComplete(const std::string& answer);
};

}  // namespace Vantor
