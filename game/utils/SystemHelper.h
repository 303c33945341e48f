#pragma once
// The device's id for the game's services: "ANR_" and the engine's device identifier without '-',
// lower-cased, computed once ("Default" when the identifier cannot be read, logged). The network id is
// the device id unless a test replaced it.
#include <string>

class SystemHelper {
public:
    static std::string deviceUniqueID();
    static std::string deviceNetworkUniqueID();
    static void ChangeNetworkIdForTesting(const std::string& testDeviceId);
    // Forgets both ids (tests).
    static void Reset();
};
