#pragma once
// The Java classes the desktop has: C++ stand-ins registered under their Java names.
//
// Default stand-ins (the player class, Settings$Secure, java.util.Locale, and whatever other modules
// add with RegisterDefault) are made afresh on the first lookup of each world, so every test starts
// with stand-ins in their start-up state. Register adds or replaces a class for the current world only;
// ResetWorld drops it. Thread-safe.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/android/StandInClass.h"

namespace android {

class JavaRegistry {
public:
    using Factory = std::function<std::shared_ptr<StandInClass>()>;

    // Adds or replaces the class of that Java name in the current world.
    static void Register(std::shared_ptr<StandInClass> standIn);
    static void Unregister(const std::string& javaName);
    // The class of that name, or null.
    static std::shared_ptr<StandInClass> Find(const std::string& javaName);
    static std::vector<std::string> ClassNames();

    // A stand-in present in every world, made by the factory on the world's first lookup. Registrations
    // persist across ResetWorld; a later one for the same name replaces the earlier.
    static void RegisterDefault(std::string javaName, Factory factory);
};

}  // namespace android
