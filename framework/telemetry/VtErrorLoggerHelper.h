#pragma once
// The error logger.
// TODO(the error logger): stand-in until the service is built; the root creates it on its first frame.
#include "framework/Singleton.h"

namespace Vantor {

class VtErrorLoggerHelper : public Singleton<VtErrorLoggerHelper> {
public:
    void Initialize() override { initialized = true; }
    bool initialized = false;
};

}  // namespace Vantor
