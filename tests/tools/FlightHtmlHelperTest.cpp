/*
 * Runs the download helper against a local HTTP server and the file system of the test's data
 * folder. A download ends in one callback with success or failure; success leaves a model, which
 * the CSV, lookup and submit operations need. Tests of those operations skip the network and hand
 * the page straight to OnPageReceived. Several tests also search the captured log, both for the
 * expected message and to make sure the password is not in it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/EnvironmentVariables.h"
#include "framework/FileHelper.h"
#include "framework/GlobalContext.h"
#include "framework/Paths.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "tests/support/HttpServer.h"
#include "tests/support/WorldFixture.h"
#include "tools/FlightHtmlHelper.h"

using Vantor::FlightHtmlHelper;

namespace {

// The shape matters: 22 lowercase hex digits. The malformed-setting test below shows what is
// turned down.
constexpr const char* PASSWORD = "0123456789abcdef012345";

// The column links are relative here, unlike the form's address, so the download test can see them
// being rewritten.
std::string Page() {
    return "<form action=\"https://cfg.example/viewData.php?type=ServerEvent&sort=x\" method=\"post\">\n"
           "<h3>type = {ServerEvent}</h3>\n"
           "<table border=\"1\">\n"
           "<tbody><tr>\n"
           "<td><a href='viewData.php?sort=key'>key</a></td>\n"
           "<td><a href='viewData.php?sort=text'>text</a></td>\n"
           "</tr>\n"
           "<tr>\n"
           "<td><input type='text' name='ServerEvent===key[]' value='e1'></td>\n"
           "<td><input type='text' name='ServerEvent===text[]' value='it&#39;s'></td>\n"
           "</tr>\n"
           "</table><br><input type=\"submit\" value=\"Submit\">\n";
}

class FlightHtmlHelperTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // The settings are in place before the context component is created.
        UseSettings("https://cfg.example/", PASSWORD);
        engine::GameObject::Create("Global Context").AddComponent<Vantor::GlobalContext>();
    }
    // Replaces the whole settings object, so a test can change the server or the password midway.
    void UseSettings(const std::string& server, const std::string& password) {
        auto env = std::make_shared<Vantor::EnvironmentVariables>();
        env->webServiceUrl = server;
        env->tableEditorPassword = password;
        Vantor::GlobalContext::SetEnvironment(env);
    }
    // Downloads url and answers what the callback reported (none when it never ran).
    std::optional<bool> Download(const std::string& url) {
        std::vector<bool> answers;
        FlightHtmlHelper::Instance()->StartDownload(url, [&](bool ok) { answers.push_back(ok); });
        WaitFor([&] { return !answers.empty(); });
        // Extra time after the first answer, so that a second call of the callback would be caught
        // by the check below.
        Settle(0.1);
        EXPECT_LE(answers.size(), 1u);
        // None differs from false, so comparing the result with either true or false also fails
        // when the callback never came.
        if (answers.empty()) return std::nullopt;
        return answers.front();
    }
    FlightHtmlHelper& Helper() { return *FlightHtmlHelper::Instance(); }

    // Outlives the world's reset, which closes the client's kept-alive connections.
    testsupport::HttpServer server;
};

}  // namespace

TEST_F(FlightHtmlHelperTest, DownloadBuildsTheModelAndKeepsTheReceivedPage) {
    server.Get("/vantorFlights/viewData.php", testsupport::Reply::Ok(Page(), "text/html"));
    ASSERT_EQ(Download(server.Url("/vantorFlights/viewData.php")), true);

    ASSERT_TRUE(Helper().IsDownloaded());
    EXPECT_EQ(Helper().HtmlData()->TableName(), "ServerEvent");
    EXPECT_EQ(Helper().HtmlData()->SortUrl(),
              "https://cfg.example/https://cfg.example/vantorFlights/viewData.php?type=ServerEvent&sort=");
    EXPECT_NE(Helper().OriginalHtmlText().find("<a href='https://cfg.example/vantorFlights/viewData.php?sort=key'>"),
              std::string::npos);
    auto saved = Vantor::FileHelper::LoadFile(Vantor::Paths::DocumentsDirectory(),
                                              FlightHtmlHelper::ORIGINAL_HTML_FILE, false);
    // The saved file is the page exactly as received, while OriginalHtmlText holds the rewritten
    // links.
    EXPECT_EQ(saved, Page());
    ASSERT_NE(Helper().FindValueData("e1", "text"), nullptr);
    EXPECT_EQ(Helper().FindValueData("e1", "text")->Value, "it&#39;s");
}

TEST_F(FlightHtmlHelperTest, FailedDownloadsReportFalseAndLeaveNoModel) {
    engine::Application::SetDebugBuildOverride(true);  // the error line is written in debug builds
    server.Get("/page", testsupport::Reply::Ok(Page(), "text/html"));
    server.Get("/missing", testsupport::Reply::Status(404, "gone"));
    // A good download comes first, so the failure after it proves that the earlier model is
    // dropped and not kept.
    ASSERT_EQ(Download(server.Url("/page")), true);

    EXPECT_EQ(Download(server.Url("/missing")), false);
    EXPECT_FALSE(Helper().IsDownloaded());
    EXPECT_TRUE(LogLines().Contains("FlightHtmlHelper: error=404:"));
    EXPECT_TRUE(LogLines().Contains("result=gone"));

    // Here no connection is made, so the failure comes without any HTTP status.
    EXPECT_EQ(Download(testsupport::HttpServer::RefusedUrl("/page")), false);
    EXPECT_FALSE(Helper().IsDownloaded());
}

TEST_F(FlightHtmlHelperTest, ViewPageRequestCarriesTheSettingsPasswordWithoutLoggingIt) {
    server.Get("/vantorFlights/viewData.php", testsupport::Reply::Ok(Page(), "text/html"));
    // The settings now point at the local server. It speaks plain HTTP, which is accepted for this
    // device.
    UseSettings(server.Url("/"), PASSWORD);
    std::vector<bool> answers;
    Helper().StartViewDownload("ServerEvent", "VantorTestFramework", "1049",
                               [&](bool ok) { answers.push_back(ok); });
    ASSERT_TRUE(WaitFor([&] { return !answers.empty(); }));
    EXPECT_TRUE(answers.front());
    auto request = server.LastRequest();
    EXPECT_EQ(request.path, "/vantorFlights/viewData.php");
    // The comparison covers the order of the parameters as well as their values.
    EXPECT_EQ(request.query, (std::vector<testsupport::NameValue>{{"type", "ServerEvent"},
                                                                  {"appName", "VantorTestFramework"},
                                                                  {"password", PASSWORD},
                                                                  {"flight", "1049"}}));
    for (const auto& entry : LogLines().Entries()) EXPECT_EQ(entry.message.find(PASSWORD), std::string::npos);
}

TEST_F(FlightHtmlHelperTest, ThePasswordGoesOnlyToHttpsOrThisDevice) {
    // One address is plain HTTP to another host, the other has no scheme at all; both carry the
    // password in the query.
    const std::string refused[] = {"http://cfg.example/vantorFlights/viewData.php?password=" + std::string(PASSWORD),
                                   "vantorFlights/viewData.php?password=" + std::string(PASSWORD)};
    for (const auto& url : refused) {
        SCOPED_TRACE(url);
        // Cleared on each pass, otherwise the first refusal's log line would satisfy the check for
        // the second.
        LogLines().Clear();
        EXPECT_EQ(Download(url), false);
        EXPECT_TRUE(LogLines().Contains("FlightHtmlHelper: Refused to send to "));
        for (const auto& entry : LogLines().Entries()) EXPECT_EQ(entry.message.find(PASSWORD), std::string::npos);
    }
}

TEST_F(FlightHtmlHelperTest, AHugePageIsRefusedAndLoggedOnlyInPart) {
    engine::Application::SetDebugBuildOverride(true);
    // One byte over the limit, the smallest page that has to be refused.
    server.Get("/huge", testsupport::Reply::Ok(std::string(FlightHtmlHelper::MAX_PAGE_BYTES + 1, 'h'), "text/html"));
    server.Get("/error", testsupport::Reply::Status(500, std::string(100000, 'e')));
    EXPECT_EQ(Download(server.Url("/huge")), false);
    EXPECT_TRUE(LogLines().Contains("The reply is larger than"));
    EXPECT_EQ(Download(server.Url("/error")), false);
    // The sum covers everything captured in this test, both failures included. Logging the
    // 100000-byte error body in full would pass 5000 many times over.
    size_t logged = 0;
    for (const auto& entry : LogLines().Entries()) logged += entry.message.size();
    EXPECT_LT(logged, 5000u);
}

TEST_F(FlightHtmlHelperTest, MalformedPasswordSettingSendsNothing) {
    // In turn: empty, uppercase digits, one digit short, and the right length with a character
    // that would start a new query parameter.
    for (std::string bad : {"", "0123456789ABCDEF012345", "0123456789abcdef01234", "0123456789abcdef01234&"}) {
        UseSettings(server.Url("/"), bad);
        EXPECT_EQ(FlightHtmlHelper::ViewPageUrl("ServerEvent", "App", "1"), std::nullopt) << bad;
    }
    std::vector<bool> answers;
    Helper().StartViewDownload("ServerEvent", "App", "1", [&](bool ok) { answers.push_back(ok); });
    // A few frames are enough for the answer, since the refusal does not wait for a server; the
    // request count below confirms that nothing was sent.
    RunFrames(3);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_TRUE(LogLines().Contains("tableEditorPassword setting is missing or malformed"));
}

TEST_F(FlightHtmlHelperTest, EveryOperationNeedsAModel) {
    // No page has been received in this fresh world, so each call must fail and log a line with
    // its own name in it.
    EXPECT_FALSE(Helper().SaveCsv("Documents", "t.csv"));
    EXPECT_FALSE(Helper().ParseCsv("Documents", "t.csv"));
    EXPECT_FALSE(Helper().OpenSubmittableHtml());
    EXPECT_EQ(Helper().FindValueData("a", "b"), nullptr);
    for (const char* op : {"SaveCsv", "ParseCsv", "OpenSubmittableHtml", "FindValueData"})
        EXPECT_TRUE(LogLines().Contains(std::string("FlightHtmlHelper.") + op +
                                        ": No HTML information, Please invoke the Init method."))
            << op;
    // The refused export must not leave an empty file behind either.
    EXPECT_FALSE(Vantor::FileHelper::IsFileExist(Vantor::Paths::Combine(Vantor::Paths::RootDirectory(), "Documents"),
                                                 "t.csv"));
}

TEST_F(FlightHtmlHelperTest, CsvExportEditImportAndSubmittablePage) {
    Helper().OnPageReceived(Page());
    ASSERT_TRUE(Helper().SaveCsv("Documents", "quillframeTemp.csv"));
    std::string folder = Vantor::Paths::Combine(Vantor::Paths::RootDirectory(), "Documents");
    auto csv = Vantor::FileHelper::LoadFile(folder, "quillframeTemp.csv", false);
    ASSERT_TRUE(csv);
    EXPECT_EQ(*csv, "ServerEvent\nkey,text\ne1,it's\n");

    ASSERT_TRUE(Vantor::FileHelper::SaveFile(folder, "quillframeTemp.csv",
                                             std::string("ServerEvent\nkey,text\ne1,\"a, \"\"b\"\"\"\ne2,new\n"), false));
    ASSERT_TRUE(Helper().ParseCsv("Documents", "quillframeTemp.csv"));
    EXPECT_EQ(Helper().FindValueData("e1", "text")->Value, "a, \"b\"");
    EXPECT_EQ(Helper().FindValueData("e2", "text")->Value, "new");

    ASSERT_TRUE(Helper().OpenSubmittableHtml());
    std::string docs = Vantor::Paths::DocumentsDirectory();
    auto html = Vantor::FileHelper::LoadFile(docs, FlightHtmlHelper::SUBMITTABLE_HTML_FILE, false);
    ASSERT_TRUE(html);
    EXPECT_NE(html->find("name='ServerEvent===text[]' value='new'"), std::string::npos);
    EXPECT_NE(html->find("</tbody></table><br>"), std::string::npos);
    std::string path = Vantor::Paths::Combine(docs, FlightHtmlHelper::SUBMITTABLE_HTML_FILE);
    EXPECT_EQ(engine::Application::LastOpenedURL(), "file:///" + path.substr(path.find_first_not_of('/')));
}

TEST_F(FlightHtmlHelperTest, FilesStayInsideTheDataFolder) {
    Helper().OnPageReceived(Page());
    // An absolute path, a path that climbs out at once, and one that starts inside but climbs out
    // later.
    for (const char* dir : {"/tmp", "../outside", "Documents/../../x"}) {
        EXPECT_FALSE(Helper().SaveCsv(dir, "t.csv")) << dir;
        EXPECT_FALSE(Helper().ParseCsv(dir, "t.csv")) << dir;
    }
    // The file name is checked as well as the folder. From Documents, "../escape.csv" would land
    // in the root folder, which is where the last line looks.
    EXPECT_FALSE(Helper().SaveCsv("Documents", "../escape.csv"));
    EXPECT_FALSE(Helper().SaveCsv("Documents", "/tmp/escape.csv"));
    EXPECT_FALSE(Vantor::FileHelper::IsFileExist(Vantor::Paths::RootDirectory(), "escape.csv"));
}

TEST_F(FlightHtmlHelperTest, MissingCsvFileChangesNothing) {
    Helper().OnPageReceived(Page());
    EXPECT_FALSE(Helper().ParseCsv("Documents", "none.csv"));
    // The one row from the page is still there, so a failed read does not clear the model first.
    EXPECT_EQ(Helper().HtmlData()->RowDataList.size(), 1u);
}
