/*
 * Checks the per-song ranking lists and the row that displays one ranked player. Players passed to
 * UpdateLevelRanking are filed under their song_id in score order. A row filled by InitUI shows
 * its texts at once and fetches the picture in the background from a local HTTP server. The
 * finished picture is stored on the shared player model, so showing the same player again needs no
 * second request.
 */
#include "game/player/RankingManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/foundation/AssetDownloader.h"
#include "game/player/PlayerRankingComparer.h"
#include "game/player/ResultLevelRankingItemView.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/render/ImageCodec.h"
#include "tests/support/HttpServer.h"
#include "tests/support/WorldFixture.h"

namespace {

using Nuvo::Keyrun::PlayerRankingComparer;
using Nuvo::Keyrun::PlayerRankingModel;
using Nuvo::Keyrun::PlayerRankingModelRef;
using Nuvo::Keyrun::RankingManager;
using Nuvo::Keyrun::ResultLevelRankingItemView;

// Derives the name from the id, so Player("1234", ...) is called "Name 1234". Callers keep the
// pointer when they want to see the avatar arrive later.
PlayerRankingModelRef Player(const std::string& id, const std::string& song, int score) {
    auto m = std::make_shared<PlayerRankingModel>();
    m->user_id = id;
    m->user_name = "Name " + id;
    m->song_id = song;
    m->score = score;
    return m;
}

class RankingTest : public testsupport::WorldFixture {};

// Players of two songs arrive mixed and out of order, and a and d tie at 50 to show that the order
// is stable.
TEST_F(RankingTest, EachSongKeepsItsPlayersByScoreHighestFirst) {
    auto* rankings = RankingManager::Instance();
    for (auto& p : {Player("a", "1", 50), Player("b", "1", 90), Player("c", "2", 10), Player("d", "1", 50),
                    Player("e", "1", 70)})
        rankings->UpdateLevelRanking(p);
    const auto* song1 = rankings->GetRankingListForLevel("1");
    ASSERT_NE(song1, nullptr);
    std::vector<std::string> order;
    for (auto& p : *song1) order.push_back(p->user_id);
    EXPECT_EQ(order, (std::vector<std::string>{"b", "e", "a", "d"}));  // equal scores keep their arrival order
    EXPECT_EQ(rankings->GetListFriendsPlayInSong("2")->size(), 1u);
    // A song without players gives null, not an empty list, so callers must check before using the
    // result.
    EXPECT_EQ(rankings->GetRankingListForLevel("3"), nullptr);
    EXPECT_EQ(rankings->GetIndexLevelRankingCurrentUser("1"), 0);
    // The comparer works on scores from high to low: 6 against 5 is negative, which puts the 6
    // first. Equal scores give 0 even with different ids.
    EXPECT_EQ(PlayerRankingComparer::Compare(*Player("x", "", 5), *Player("y", "", 5)), 0);
    EXPECT_LT(PlayerRankingComparer::Compare(*Player("x", "", 6), *Player("y", "", 5)), 0);
}

class RankingRowTest : public testsupport::WorldFixture {
protected:
    // Builds by hand the labels and the image that InitUI fills, as children of the row object.
    // The short stall timeout keeps a hanging download from holding up a test.
    void SetUp() override {
        WorldFixture::SetUp();
        auto& object = engine::GameObject::Create("Row");
        row = &object.AddComponent<ResultLevelRankingItemView>();
        auto label = [&](const char* name) { return &engine::GameObject::Create(name, &object).AddComponent<ui::Label>(); };
        row->lbRank = label("Rank");
        row->lbName = label("Name");
        row->lbScore = label("Score");
        row->imgAvatar = &engine::GameObject::Create("Avatar", &object).AddComponent<ui::Image>();
        AssetDownloader::SetStallTimeoutOverride(2);
    }
    ResultLevelRankingItemView* row = nullptr;
};

TEST_F(RankingRowTest, ShowsPlaceNameAndScoreAndFetchesThePictureOnce) {
    testsupport::HttpServer server;
    const auto png = engine::ImageCodec::EncodePng(engine::Image(4, 4, {255, 0, 0, 255}));
    ASSERT_TRUE(png.Ok());
    server.Get("/u/1234/picture", testsupport::Reply::Ok(std::string(png.bytes.begin(), png.bytes.end()), "image/png"));
    // The address is set before InitUI, since the picture's URL is built from it.
    ResultLevelRankingItemView::SetPictureServiceAddress(server.Url("/u/"));
    EXPECT_EQ(ResultLevelRankingItemView::PictureUrl("1234"), server.Url("/u/1234/picture?type=normal"));

    auto player = Player("1234", "1", 4200);
    // The second argument is a place counted from zero, while the label counts from one: 2 is
    // shown as 3.
    row->InitUI(player, 2);
    EXPECT_EQ(row->lbRank->Text(), "3");
    EXPECT_EQ(row->lbName->Text(), "Name 1234");
    EXPECT_EQ(row->lbScore->Text(), "4200");
    // The texts above were ready at once, but the download ends on a later frame, so the test has
    // to wait for the avatar.
    ASSERT_TRUE(WaitFor([&] { return static_cast<bool>(player->avatar); }));
    EXPECT_EQ(player->avatar.Pivot().x, 0);
    EXPECT_TRUE(row->imgAvatar->GetSprite().Valid());

    row->InitUI(player, 0);  // the kept picture: no second request
    Settle();
    EXPECT_EQ(server.RequestCount(), 1u);
}

TEST_F(RankingRowTest, AFailedOrUnsafePictureFetchOnlyLogs) {
    testsupport::HttpServer server;
    // The server has no picture registered, so the request fails. The row logs the error and
    // leaves the avatar empty.
    ResultLevelRankingItemView::SetPictureServiceAddress(server.Url(""));
    auto missing = Player("404", "1", 1);
    row->InitUI(missing, 0);
    ASSERT_TRUE(WaitFor([&] { return LogLines().Contains("Error: "); }));
    EXPECT_FALSE(missing->avatar);

    // An id with a path separator or a question mark could change which address is requested, so
    // PictureUrl answers with an empty string.
    EXPECT_EQ(ResultLevelRankingItemView::PictureUrl("../secret"), "");
    EXPECT_EQ(ResultLevelRankingItemView::PictureUrl("a?b"), "");
    // The failed fetch above has already been counted, so the check compares with the count so
    // far. InitUI with such an id must not add a request.
    const size_t before = server.RequestCount();
    row->InitUI(Player("../x", "1", 1), 0);
    Settle();
    EXPECT_EQ(server.RequestCount(), before);
}

}  // namespace
