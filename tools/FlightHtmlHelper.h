#pragma once
// Developer editor for one remote-configuration table: downloads the server's view page of the table,
// keeps it as a FlightHtmlData model, exports it as a CSV file, imports the edited file and writes a
// submittable page that it opens in the browser.
//
// Files live in the data folder: a directory given to SaveCsv/ParseCsv is a folder under it (an absolute
// directory or one with a ".." part is refused), file names are names inside that folder. The view
// password is the setting tableEditorPassword and is never logged.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/Singleton.h"
#include "tools/FlightHtmlData.h"

namespace Vantor {

class FlightHtmlHelper : public Singleton<FlightHtmlHelper> {
public:
    using FinishCallback = std::function<void(bool)>;

    static constexpr int REQUEST_TIME_OUT = 30;  // seconds
    // Largest page accepted.
    static constexpr size_t MAX_PAGE_BYTES = 8 * 1024 * 1024;
    static constexpr const char* VIEW_PAGE = "vantorFlights/viewData.php";
    static constexpr const char* ORIGINAL_HTML_FILE = "quillframeOriginalTemp.html";
    static constexpr const char* SUBMITTABLE_HTML_FILE = "quillframeTemp.html";
    static constexpr size_t PASSWORD_LENGTH = 22;

    FlightHtmlData* HtmlData() { return flightHtmlData.get(); }
    bool IsDownloaded() const { return static_cast<bool>(flightHtmlData); }

    // The view page's absolute address: the settings' server address followed by VIEW_PAGE.
    static std::string ViewPageAddress();
    // The view page request for a table: the address with the query keys type, appName, password and
    // flight, each value form-escaped. None (with an error line that never shows the password) when the
    // password setting is not 22 lower-case hexadecimal digits or the server address is not set.
    static std::optional<std::string> ViewPageUrl(std::string_view table, std::string_view appName,
                                                  std::string_view flight);
    static bool IsValidPassword(std::string_view password);

    // Drops the model, keeps the callback and downloads url on the framework root object. Success parses
    // the page and reports true; an error, a time-out or a missing root object reports false.
    void StartDownload(const std::string& url, FinishCallback finishCallback);
    // ViewPageUrl then StartDownload; a refused address reports false on the next frame.
    void StartViewDownload(std::string_view table, std::string_view appName, std::string_view flight,
                           FinishCallback finishCallback);

    // The model operations; each logs an error and does nothing without a model.
    bool SaveCsv(std::string_view directory, std::string_view filename);
    bool ParseCsv(std::string_view directory, std::string_view filename);
    // Writes the submittable page into the documents folder and opens it in the browser.
    bool OpenSubmittableHtml();
    FlightHtmlValueData* FindValueData(std::string_view key, std::string_view columnName);

    // The downloaded page after the address rewrite.
    const std::string& OriginalHtmlText() const { return originalHtmlText; }
    // Parses a received page as a download does (also the tests' way in).
    void OnPageReceived(const std::string& pageText);
    // The folder a directory names (see the top of this file), or none when it is refused.
    static std::optional<std::string> ResolveDirectory(std::string_view directory);

private:
    void Finish(bool ok);
    static void PostFailure(unsigned ticket);

    FinishCallback finishCallback;
    std::string originalHtmlText;
    std::unique_ptr<FlightHtmlData> flightHtmlData;
    unsigned generation = 0;
};

}  // namespace Vantor
