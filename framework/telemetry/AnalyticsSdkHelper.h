#pragma once
// The mobile analytics SDK helper.
// TODO(the mobile analytics SDK helper): stand-in until the service is built; the root creates it on its first frame.
#include "framework/Singleton.h"

namespace Vantor {

class AnalyticsSdkHelper : public Singleton<AnalyticsSdkHelper> {
public:
    void Initialize() override { initialized = true; }
    bool initialized = false;
};

}  // namespace Vantor
