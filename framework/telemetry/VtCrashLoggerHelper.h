#pragma once
// The crash logger.
// TODO(the crash logger): stand-in until the service is built; the root creates it on its first frame.
#include "framework/Singleton.h"

namespace Vantor {

class VtCrashLoggerHelper : public Singleton<VtCrashLoggerHelper> {
public:
    void Initialize() override { initialized = true; }
    bool initialized = false;
};

}  // namespace Vantor
