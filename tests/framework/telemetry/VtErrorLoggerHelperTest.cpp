/*
 * Follows error reports from Log() through the queue and the signed post to the encrypted cache of
 * descriptions already sent. A description in that cache is not posted again for the same build
 * version, even after a restart. Failed posts stay queued until a new report triggers another
 * attempt, while refused ones are dropped. Posting runs over real loopback transfers, so the tests
 * wait for a condition, or let time settle where nothing should happen.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "framework/AES.h"
#include "framework/ApplicationInfo.h"
#include "framework/FileHelper.h"
#include "framework/Json.h"
#include "framework/Paths.h"
#include "framework/telemetry/PrivacyHelper.h"
#include "framework/telemetry/VtErrorLoggerHelper.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SafeFile.h"
#include "tests/framework/telemetry/ReporterWorld.h"

namespace {

using Vantor::VtErrorLoggerHelper;

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    // The search resumes one character after each hit, so overlapping matches count too: "aa" is
    // found twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class VtErrorLoggerHelperTest : public testsupport::ReporterWorld {
protected:
    // Fetched anew on each use, because Restart() resets the world and a reference kept from
    // before it might no longer be valid.
    VtErrorLoggerHelper& Errors() { return *VtErrorLoggerHelper::Instance(); }

    std::vector<std::string> SentDescriptions() const {
        std::vector<std::string> out;
        for (const auto& call : server_.Calls(ERROR_PATH)) out.push_back(call.Field("errorDescription"));
        return out;
    }
    size_t Posts() const { return server_.CallCount(ERROR_PATH); }

    // The descriptions in the cache file, read the way the helper reads it.
    static std::vector<std::string> CachedOnDisk() {
        std::vector<std::string> out;
        auto raw = Vantor::FileHelper::LoadFile(Vantor::Paths::DocumentsDirectory(),
                                                VtErrorLoggerHelper::FILE_NAME, false);
        // A missing file reads as an empty list, which is the expected state before the first
        // accepted report.
        if (!raw) return out;
        // Parsing with exceptions switched off turns bad text into a discarded value, which then
        // fails the array check below.
        auto list = Vantor::Json::parse(Vantor::AES::Decrypt(*raw), nullptr, false);
        // A marker entry instead of an empty list, so that a broken cache cannot pass for one with
        // nothing in it.
        if (!list.is_array()) return {"<not an array>"};
        for (const auto& element : list) {
            // Each array element is a string that itself holds JSON, so it needs a second parse
            // before its description can be read.
            auto item = Vantor::Json::parse(element.get<std::string>());
            out.push_back(item["description"].get<std::string>());
        }
        return out;
    }
};

TEST_F(VtErrorLoggerHelperTest, AReportIsPostedSignedWithItsFieldsInOrderAndTheDeviceTextOnce) {
    StartRoot();
    ASSERT_TRUE(Errors().initialized);
    Errors().Log("Error loading user data", "null");
    ASSERT_TRUE(WaitFor([&] { return Posts() >= 1; }));
    auto call = server_.LastCall();
    EXPECT_TRUE(call.signatureValid);
    EXPECT_EQ(call.FieldNames(), (std::vector<std::string>{"appName", "errorDescription", "additionalInfo",
                                                           "version", "publicKey", "hash"}));
    EXPECT_EQ(call.Field("appName"), "Keyrun");
    EXPECT_EQ(call.Field("errorDescription"), "Error loading user data");
    // The device text is appended to the caller's own text, here the literal word "null".
    EXPECT_EQ(call.Field("additionalInfo"), "null" + Errors().DeviceText());
    EXPECT_EQ(Occurrences(call.Field("additionalInfo"), ",Device ID="), 1u);
    EXPECT_NE(
        call.Field("additionalInfo").find(",Device ID=" + Vantor::ApplicationInfo::Udid() + ",Device Model="),
        std::string::npos);
    EXPECT_EQ(call.Field("version"), Errors().BuildVersion());
    // The request reaches the server before the helper has handled the answer, so the cache file
    // is read only once sending has ended and the entry is on disk.
    ASSERT_TRUE(WaitFor([&] { return !Errors().IsSending() && CachedOnDisk().size() == 1; }));
    EXPECT_EQ(CachedOnDisk(), (std::vector<std::string>{"Error loading user data"}));
}

TEST_F(VtErrorLoggerHelperTest, ADescriptionIsSentOncePerBuildVersionAcrossRestarts) {
    StartRoot();
    Errors().Log("dup", "first");
    // Waits until the first report counts as sent, so that the second is stopped by the cache and
    // not merely by a post still under way.
    ASSERT_TRUE(WaitFor([&] { return Errors().CachedErrors().size() == 1; }));
    Errors().Log("dup", "second");
    Settle();
    EXPECT_EQ(Posts(), 1u);

    Restart();
    StartRoot();
    // The list was reloaded from disk during the root's first frames, which is why the third
    // report is suppressed as well.
    ASSERT_EQ(Errors().CachedErrors().size(), 1u);
    EXPECT_EQ(Errors().CachedErrors()[0].description, "dup");
    Errors().Log("dup", "third");
    Settle();
    EXPECT_EQ(Posts(), 1u);

    // Another build version starts with an empty list: the description goes once more.
    Restart();
    // Written after the restart and before the root starts, because the helper compares the stored
    // version with the current one as it starts. The mismatch empties the list and stores the
    // current version.
    engine::Prefs::SetString(VtErrorLoggerHelper::VERSION_KEY, "0.9.0");
    StartRoot();
    EXPECT_TRUE(Errors().CachedErrors().empty());
    EXPECT_EQ(engine::Prefs::GetString(VtErrorLoggerHelper::VERSION_KEY), Errors().BuildVersion());
    Errors().Log("dup", "fourth");
    ASSERT_TRUE(WaitFor([&] { return Posts() >= 2; }));
    EXPECT_EQ(SentDescriptions(), (std::vector<std::string>{"dup", "dup"}));
}

// A server error or a time-out leaves the report waiting.
class VtErrorLoggerFailureTest : public VtErrorLoggerHelperTest, public ::testing::WithParamInterface<int> {};

TEST_P(VtErrorLoggerFailureTest, AFailedPostWaitsForTheNextReportThenTheQueueDrainsInOrder) {
    StartRoot();
    SetAnswer(GetParam());
    Errors().Log("A", "a");
    ASSERT_TRUE(WaitFor([&] { return Posts() >= 1; }));
    ASSERT_TRUE(WaitFor([&] { return !Errors().IsSending(); }));
    Settle();
    EXPECT_EQ(Posts(), 1u) << "no retry without a new report";
    // A failed report is not recorded as sent, in memory or on disk; otherwise its description
    // would be suppressed for good.
    EXPECT_TRUE(Errors().CachedErrors().empty());
    EXPECT_TRUE(CachedOnDisk().empty());

    // Still failing: the next report posts the first waiting one again.
    Errors().Log("B", "b");
    // The second post carries "A" again, not "B". A failure at the head of the queue stops the
    // round, so "B" waits behind it.
    ASSERT_TRUE(WaitFor([&] { return Posts() >= 2; }));
    ASSERT_TRUE(WaitFor([&] { return !Errors().IsSending(); }));

    SetAnswer(ACCEPT);
    Errors().Log("C", "c");
    ASSERT_TRUE(WaitFor([&] { return Errors().CachedErrors().size() == 3; }));
    // "A" is posted once for each of the three reports: it fails twice, then is accepted, and "B"
    // and "C" follow in the same round. That makes five posts for three reports.
    EXPECT_EQ(SentDescriptions(), (std::vector<std::string>{"A", "A", "A", "B", "C"}));
    for (const auto& call : server_.Calls(ERROR_PATH))
        EXPECT_EQ(Occurrences(call.Field("additionalInfo"), ",Device ID="), 1u);
    ASSERT_TRUE(WaitFor([&] { return CachedOnDisk().size() == 3; }));
    EXPECT_EQ(CachedOnDisk(), (std::vector<std::string>{"A", "B", "C"}));
}

// These statuses all leave the report waiting, including 404, whereas 400 and 413 are treated as
// refusals in the suite further down.
INSTANTIATE_TEST_SUITE_P(Answers, VtErrorLoggerFailureTest, ::testing::Values(500, 503, 408, 404));

// A report the server answered and refused (its error envelope, or a status refusing the content) will not
// be taken later either: it is dropped, and the reports behind it go on.
class VtErrorLoggerRefusalTest : public VtErrorLoggerHelperTest, public ::testing::WithParamInterface<int> {};

TEST_P(VtErrorLoggerRefusalTest, ARefusedReportIsDroppedAndHoldsBackNoLaterOne) {
    StartRoot();
    SetAnswer(GetParam());
    Errors().Log("refused", "a");
    // Both conditions are needed: before the post has begun, the helper may not be sending either,
    // and that alone would end the wait too soon.
    ASSERT_TRUE(WaitFor([&] { return Posts() >= 1 && !Errors().IsSending(); }));
    Settle();
    EXPECT_TRUE(Errors().QueuedLogs().empty()) << "not kept for a retry";
    EXPECT_TRUE(LogLines().Contains("VtErrorLoggerHelper: the server refused the report \"refused\"",
                                    engine::LogLevel::Error));
    SetAnswer(ACCEPT);
    Errors().Log("B", "b");
    Errors().Log("C", "c");
    ASSERT_TRUE(WaitFor([&] { return Errors().CachedErrors().size() == 2 && !Errors().IsSending(); }));
    Settle();
    // "refused" appears once, so the later reports did not trigger another attempt at it.
    EXPECT_EQ(SentDescriptions(), (std::vector<std::string>{"refused", "B", "C"}));
    EXPECT_EQ(CachedOnDisk(), (std::vector<std::string>{"B", "C"})) << "a refused report is not taken as sent";
}

// Refusal comes either as the error envelope with status 200 or as a status that rejects the
// content itself.
INSTANTIATE_TEST_SUITE_P(Answers, VtErrorLoggerRefusalTest,
                         ::testing::Values(testsupport::ReporterWorld::REFUSE, 400, 413));

TEST_F(VtErrorLoggerHelperTest, WhileOptedOutNothingIsQueuedOrSent) {
    StartRoot();
    Vantor::PrivacyHelper::Instance()->SetIsOptOut(true);
    Errors().Log("hidden", "x");
    Settle();
    EXPECT_EQ(Posts(), 0u);
    // The report is discarded rather than held, so a later opt-in has nothing to send from this
    // time.
    EXPECT_TRUE(Errors().QueuedLogs().empty());
    EXPECT_FALSE(
        Vantor::FileHelper::IsFileExist(Vantor::Paths::DocumentsDirectory(), VtErrorLoggerHelper::FILE_NAME));
}

TEST_F(VtErrorLoggerHelperTest, AnUnreadableCacheIsKeptAsideAndTheCopyBeforeItServesOrTheQueueStartsEmpty) {
    StartRoot();
    Errors().Log("seen", "x");
    ASSERT_TRUE(WaitFor([&] { return CachedOnDisk().size() == 1; }));
    // The helper has to start again to read the file, so the damage is done between this restart
    // and StartRoot().
    Restart();
    const std::string path =
        Vantor::Paths::Combine(Vantor::Paths::DocumentsDirectory(), VtErrorLoggerHelper::FILE_NAME);
    // Written as the cache is, so the report before it is the copy kept.
    Vantor::FileHelper::SaveFile(Vantor::Paths::DocumentsDirectory(), VtErrorLoggerHelper::FILE_NAME, "",
                                 false);
    // Cleared so that the count below covers this start alone: the damaged file must be reported
    // in exactly one line.
    LogLines().Clear();
    StartRoot();
    ASSERT_EQ(Errors().CachedErrors().size(), 1u);
    EXPECT_EQ(Errors().CachedErrors()[0].description, "seen");
    EXPECT_TRUE(LogLines().Contains("VtErrorLoggerHelper: " + path + " is damaged (file is null)"));
    EXPECT_EQ(LogLines().Count(path), 1u);

    // Both copies unreadable: one line, and an empty queue that still takes new reports.
    Restart();
    // Writes straight to the files instead of through SaveFile(), which would keep the previous
    // content as the copy. Each stream is a temporary and closes at the end of its statement,
    // before the helper reads.
    std::ofstream(path, std::ios::trunc) << "not a cache";
    std::ofstream(engine::SafeFile::BackupPath(path), std::ios::trunc) << "";
    LogLines().Clear();
    StartRoot();
    EXPECT_TRUE(Errors().CachedErrors().empty());
    EXPECT_TRUE(LogLines().Contains("cache is not readable"));
    EXPECT_EQ(LogLines().Count(path), 1u);
    // The fake server keeps its calls across restarts, so the new post is measured against this
    // count and not against zero.
    const auto before = Posts();
    Errors().Log("seen", "x");
    // "seen" was already accepted earlier, but the record of that is lost with both copies, so it
    // is posted once more.
    ASSERT_TRUE(WaitFor([&] { return Posts() > before; }));
}

}  // namespace
