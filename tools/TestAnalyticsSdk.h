#pragma once
// Developer companion of the panel: sends one analytics test event 5 s after it starts and, while
// testCrashReports is set, throws a test failure in the first frame and then every 61 frames for the
// crash reporter (the engine logs and contains each one).
#include "platform/engine/Component.h"

namespace Vantor {

class TestAnalyticsSdk : public engine::Component {
public:
    static constexpr const char* EXCEPTION_MESSAGE = "test exception please ignore";
    static constexpr int FRAMES_BETWEEN_EXCEPTIONS = 60;

    bool testCrashReports = false;
    int updatesBeforeException = 0;

protected:
    void Start() override;
    void Update() override;
};

}  // namespace Vantor
