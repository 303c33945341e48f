// One slow frame in a run on the real play screen (the fast Turkish March at full speed): the field
// scrolls by the smoothed frame time, so a third of a second frozen while the next tile nears the
// bottom does not carry it past its line before the player's finger lands.
#include <gtest/gtest.h>

#include "game/play/MidiPlayer.h"
#include "platform/engine/Time.h"
#include "tests/game/play/PlayScreenFixture.h"
#include "tests/support/ScriptedPlayer.h"

namespace {

using namespace playscreen;
using testsupport::ScriptedPlayer;

using RunFrameHitchTest = PlayScreenFixture;

TEST_F(RunFrameHitchTest, ASingleSlowFrameDoesNotEndTheRun) {
    auto* gm = Nuvo::Keyrun::GameManager::Instance();
    gm->LoadStoreDataFromLocal();
    SongDataModelRef song;
    for (auto& s : gm->StoreData()->listAllSongs)
        if (s->storeID == "turkish_march") song = s;
    ASSERT_NE(song, nullptr);
    ASSERT_TRUE(OpenAndWaitReady(song));
    auto* game = Game();
    ScriptedPlayer player(*Screen()->playfield, {1080, 1920}, game);
    ASSERT_TRUE(player.WaitStartPressable());
    ASSERT_TRUE(player.TapStart());
    player.PlayUntil([&] { return !game->isIncreasingSpeed; }, 100);
    ASSERT_EQ(game->CurrentGameState(), RunState::Playing);
    ASSERT_GT(game->currentRunSpeed, 3.0f) << "the run is at its full speed";

    // The next tap tile comes within 120 units of the field bottom, not yet pressed.
    ScriptedPlayer::Tile* tile = nullptr;
    for (int i = 0; i < 20 && !tile; ++i) {
        auto* next = player.NextTile();
        ASSERT_NE(next, nullptr);
        if (next->IsLongNote()) {
            ASSERT_NE(player.PressNextAt(300), nullptr);
        } else {
            tile = next;
        }
    }
    ASSERT_NE(tile, nullptr);
    ASSERT_TRUE(player.WaitTileAt(*tile, 120));
    const float before = player.HeightAboveBottom(*tile);

    // A hitch: one frame of a third of a second (the longest frame the clock reports).
    RunFrames(1, engine::Time::MaximumDeltaTime);
    EXPECT_EQ(game->CurrentGameState(), RunState::Playing) << "the slow frame alone ends nothing";
    EXPECT_FALSE(tile->GetFinish());
    const float moved = before - player.HeightAboveBottom(*tile);
    EXPECT_LT(moved, game->currentRunSpeed * 0.1f / Nuvo::Keyrun::InGameUIController::WorldScale())
        << "the field moves less than a tenth of a second's scroll at once";

    // The player's finger lands in the next frame and the run goes on.
    ASSERT_TRUE(player.Tap(*tile));
    EXPECT_TRUE(tile->GetFinish());
    EXPECT_EQ(player.PlayUntil([] { return false; }, 5), 5);
    EXPECT_EQ(game->CurrentGameState(), RunState::Playing);
}

}  // namespace
