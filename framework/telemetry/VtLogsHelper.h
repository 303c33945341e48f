#pragma once
// The session event log.
// TODO(the session event log): stand-in until the service is built; the root creates it on its first frame.
#include "framework/Singleton.h"

namespace Vantor {

class VtLogsHelper : public Singleton<VtLogsHelper> {
public:
    void Initialize() override { initialized = true; }
    bool initialized = false;
};

}  // namespace Vantor
