#pragma once
// The settings asset "EnvironmentVariables": per-platform keys and switches fixed by the build.
// Shipped as assets/EnvironmentVariables.json with harmless values; a file named by the environment
// variable KEYRUN_SETTINGS replaces it at run time, so a build's real keys never sit in the code.
// Secrets held here are never logged.
#include <memory>
#include <optional>
#include <string>

#include "framework/Platform.h"
#include "framework/PlatformData.h"

namespace Vantor {

class EnvironmentVariables {
public:
    // Loads the settings: the KEYRUN_SETTINGS file when set, else the shipped asset. None (with an
    // error line) when neither can be read.
    static std::shared_ptr<EnvironmentVariables> Load();
    static std::shared_ptr<EnvironmentVariables> FromJsonText(const std::string& text);

    PlatformData Android() const { return android; }
    PlatformData iOS() const { return ios; }
    void SetAndroid(const PlatformData& data) { android = data; }
    void SetiOS(const PlatformData& data) { ios = data; }
    const std::string& AttributionApiKey() const { return attributionApiKey; }
    // The framework's localization table: the text of the asset the setting names, or none.
    std::optional<std::string> LocalizationCsvFile() const;
    const std::string& LocalizationSpreadsheetLink() const { return localizationSpreadsheetLink; }
    bool ShouldLogDebugInfo() const { return debugLog; }
    bool ShouldEncryptSaveData() const { return encryptSaveData; }
    bool SaveKeyNotFoundWarning() const { return saveKeyNotFoundWarning; }
    bool EnableFlightLastHash() const { return enableFlightLastHash; }
    bool TestLocalyticsLogging() const { return testLocalyticsLogging; }
    const std::string& TestId() const { return testId; }
    const std::string& AdsFlightTable() const { return adsFlightTable; }
    const std::string& AdsFlightColumn() const { return adsFlightColumn; }
    const std::string& RateMeFlightTable() const { return rateMeFlightTable; }
    const std::string& RateMeFlightColumn() const { return rateMeFlightColumn; }
    const std::string& LocalyticsFlightTable() const { return localyticsFlightTable; }
    const std::string& LocalyticsFlightColumn() const { return localyticsFlightColumn; }
    const std::string& LoggingZqmFlightTable() const { return loggingZqmFlightTable; }
    const std::string& LoggingZqmFlightColumn() const { return loggingZqmFlightColumn; }

    // The settings' switch and, on a device, the engine's development-build flag.
    bool IsDebugBuild() const;
    // The record of the platform the app runs on (the desktop stands in for Android).
    PlatformData CurrentPlatform() const;

    // Fields in declaration order, as the asset has them.
    Platform editorPlatformSetting = Platform::Android;
    bool isDebugBuild = true;
    PlatformData android;
    PlatformData ios;
    std::string attributionApiKey;
    std::string localizationCsvFile;  // the name of a text asset
    std::string localizationSpreadsheetLink;
    bool debugLog = true;
    bool encryptSaveData = true;
    bool saveKeyNotFoundWarning = true;
    bool enableFlightLastHash = false;
    bool testLocalyticsLogging = false;
    std::string testId;
    std::string adsFlightTable;
    std::string adsFlightColumn;
    std::string rateMeFlightTable;
    std::string rateMeFlightColumn;
    std::string localyticsFlightTable;
    std::string localyticsFlightColumn;
    std::string loggingZqmFlightTable;
    std::string loggingZqmFlightColumn;

    // Build settings kept beside the asset's fields (secrets: never logged).
    std::string stringCipherKey;        // 32 lower-case letters and digits: the string cipher's AES key
    std::string flightApi;              // the remote-configuration endpoint, enciphered, Base64
    std::string webServiceUrl;          // base address of the maker's web services, ends with "/"
    std::string logServerUrl;           // base address of the maker's log server
    std::string assetDatabasePassword;  // password of the downloaded-asset database
    std::string invitedFriendsPassword; // password of the invited-friends file
    std::string tableEditorPassword;    // view password of the remote-configuration table editor
    std::string storePageUrl;           // the app store page a high rating opens

    template <class V>
    void Fields(V& v) {
        v("editorPlatformSetting", editorPlatformSetting);
        v("isDebugBuild", isDebugBuild);
        v("android", android);
        v("ios", ios);
        v("attributionApiKey", attributionApiKey);
        v("localizationCsvFile", localizationCsvFile);
        v("localizationSpreadsheetLink", localizationSpreadsheetLink);
        v("debugLog", debugLog);
        v("encryptSaveData", encryptSaveData);
        v("saveKeyNotFoundWarning", saveKeyNotFoundWarning);
        v("enableFlightLastHash", enableFlightLastHash);
        v("testLocalyticsLogging", testLocalyticsLogging);
        v("testId", testId);
        v("adsFlightTable", adsFlightTable);
        v("adsFlightColumn", adsFlightColumn);
        v("rateMeFlightTable", rateMeFlightTable);
        v("rateMeFlightColumn", rateMeFlightColumn);
        v("localyticsFlightTable", localyticsFlightTable);
        v("localyticsFlightColumn", localyticsFlightColumn);
        v("loggingZqmFlightTable", loggingZqmFlightTable);
        v("loggingZqmFlightColumn", loggingZqmFlightColumn);
        v("stringCipherKey", stringCipherKey);
        v("flightApi", flightApi);
        v("webServiceUrl", webServiceUrl);
        v("logServerUrl", logServerUrl);
        v("assetDatabasePassword", assetDatabasePassword);
        v("invitedFriendsPassword", invitedFriendsPassword);
        v("tableEditorPassword", tableEditorPassword);
        v("storePageUrl", storePageUrl);
    }
};

}  // namespace Vantor
