#pragma once
// The app's version table: every released version, oldest first, and the current one. The version texts
// restart after "1.5.1" while the indices keep rising: the index, not the text, orders the records.
#include <string>
#include <vector>

#include "game/foundation/TrackedBundleVersionInfo.h"

class TrackedBundleVersion {
public:
    static const TrackedBundleVersionInfo Version_1_0_0;
    static const TrackedBundleVersionInfo Version_1_0_1_1;
    static const TrackedBundleVersionInfo Version_1_1_2;
    static const TrackedBundleVersionInfo Version_1_2_3;
    static const TrackedBundleVersionInfo Version_1_3_4;
    static const TrackedBundleVersionInfo Version_1_3_1_5;
    static const TrackedBundleVersionInfo Version_1_5_1_6;
    static const TrackedBundleVersionInfo Version_1_7;
    static const TrackedBundleVersionInfo Version_1_0_0_8;
    static const TrackedBundleVersionInfo Version_1_0_2_9;

    // The app's bundle identifier (a build value; nothing reads it).
    static const std::string bundleIdentifier;

    static TrackedBundleVersion& Instance();
    static const TrackedBundleVersionInfo& Current() { return Instance().current; }
    static int CurrentBuildVersion() { return 7; }

    std::vector<TrackedBundleVersionInfo> history;
    TrackedBundleVersionInfo current;

private:
    TrackedBundleVersion();
};
