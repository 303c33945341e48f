/*
 * Builds the device id on first use and keeps it for later calls. The network id is a separate
 * slot that stays empty until a test fills it; while it is empty, requests for it fall through to
 * the device id. Reset empties both slots, so the next request reads the engine's identifier
 * again.
 */
#include "game/utils/SystemHelper.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <optional>

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"

namespace {

std::optional<std::string>& DeviceId() {
    static std::optional<std::string> id;
    return id;
}

std::optional<std::string>& NetworkId() {
    static std::optional<std::string> id;
    return id;
}

}  // namespace

std::string SystemHelper::deviceUniqueID() {
    auto& cached = DeviceId();
    if (cached) return *cached;
    try {
        std::string raw = engine::Application::DeviceUniqueIdentifier();
        raw.erase(std::remove(raw.begin(), raw.end(), '-'), raw.end());
        std::string id = "ANR_" + raw;
        // The prefix is lower-cased too: "AB-12" ends as "anr_ab12". The unsigned char parameter
        // matters because std::tolower is undefined for negative values other than EOF.
        std::transform(id.begin(), id.end(), id.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        cached = id;
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("SystemHelper: device id unavailable: ") + error.what());
        // The fallback is cached as well, so a failed read is not tried again until Reset.
        cached = "Default";
    }
    return *cached;
}

std::string SystemHelper::deviceNetworkUniqueID() {
    auto& network = NetworkId();
    if (network) return *network;
    return deviceUniqueID();
}

void SystemHelper::ChangeNetworkIdForTesting(const std::string& testDeviceId) { NetworkId() = testDeviceId; }

void SystemHelper::Reset() {
    DeviceId().reset();
    NetworkId().reset();
}
