#pragma once
// The ad manager.
// TODO(the ad manager): stand-in until the service is built; the root creates it on its first frame.
#include "framework/Singleton.h"

namespace Vantor {

class AdsHelper : public Singleton<AdsHelper> {
public:
    void Initialize() override { initialized = true; }
    bool initialized = false;
};

}  // namespace Vantor
