#include "game/foundation/TrackedBundleVersion.h"

#include <algorithm>

#include "platform/engine/Application.h"

const TrackedBundleVersionInfo TrackedBundleVersion::Version_1_0_0("1.0", 0);
const TrackedBundleVersionInfo TrackedBundleVersion::Version_1_0_1_1("1.0.1", 1);
const TrackedBundleVersionInfo TrackedBundleVersion::Version_1_1_2("1.1", 2);
const TrackedBundleVersionInfo TrackedBundleVersion::Version_1_2_3("1.2", 3);
const TrackedBundleVersionInfo TrackedBundleVersion::Version_1_3_4("1.3", 4);
const TrackedBundleVersionInfo TrackedBundleVersion::Version_1_3_1_5("1.3.1", 5);
const TrackedBundleVersionInfo TrackedBundleVersion::Version_1_5_1_6("1.5.1", 6);
const TrackedBundleVersionInfo TrackedBundleVersion::Version_1_7("1", 7);
const TrackedBundleVersionInfo TrackedBundleVersion::Version_1_0_0_8("1.0.0", 8);
const TrackedBundleVersionInfo TrackedBundleVersion::Version_1_0_2_9("1.0.2", 9);

const std::string TrackedBundleVersion::bundleIdentifier = "com.nuvo.keyrun";

namespace {

// The build's version (the project version) takes its index from the history; a version the history does
// not list yet comes after every listed one.
int CurrentIndex(const std::vector<TrackedBundleVersionInfo>& history) {
    int next = 0;
    for (const auto& info : history) {
        if (info.GetVersionString() == engine::Application::Version()) return info.index;
        next = std::max(next, info.index + 1);
    }
    return next;
}

}  // namespace

// Built from literals rather than from the static records, so a first use during another file's static
// initialisation still sees the whole table.
TrackedBundleVersion::TrackedBundleVersion()
    : history{{"1.0", 0},   {"1.0.1", 1}, {"1.1", 2}, {"1.2", 3},   {"1.3", 4},
              {"1.3.1", 5}, {"1.5.1", 6}, {"1", 7},   {"1.0.0", 8}, {"1.0.2", 9}},
      current(engine::Application::Version(), CurrentIndex(history)) {}

TrackedBundleVersion& TrackedBundleVersion::Instance() {
    static TrackedBundleVersion instance;
    return instance;
}
