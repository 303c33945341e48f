// The playfield's scene tiles: touch boxes, presses, the start tile, long-tile holds, the score label,
// judging through the physics layers, and a run of the run engine on scene tiles.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/play/InGameUIController.h"
#include "game/play/KeyrunGamePlay.h"
#include "game/play/LevelDataModel.h"
#include "game/play/NoteBonus.h"
#include "game/play/NoteDie.h"
#include "game/play/NoteMulti.h"
#include "game/play/NoteStart.h"
#include "game/play/NoteTouchEffect.h"
#include "game/play/NoteTouchEffectManagement.h"
#include "game/play/NumericSprite.h"
#include "game/play/PlayfieldRun.h"
#include "tests/game/play/RecordingRun.h"
#include "game/play/PlayfieldScene.h"
#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "tests/game/play/EightTileRun.h"
#include "tests/support/WorldFixture.h"

namespace {

using engine::TouchPhase;
using engine::Vec2;
using Nuvo::Keyrun::BonusType;
using Nuvo::Keyrun::InGameUIController;
using Nuvo::Keyrun::KeyrunGamePlay;
using Nuvo::Keyrun::PlayfieldRun;
using Nuvo::Keyrun::PlayfieldScene;
using Nuvo::Keyrun::PlayfieldTile;
using Nuvo::Keyrun::TileData;
using Nuvo::Keyrun::TileType;
using State = PlayfieldRun::State;

// The step from one tile's bottom to the next: a tile of 480 and a gap of 4. Tile 0 covers 480 to
// 960 and tile 1 starts at 964. A long tile of 968 is two such steps.
constexpr float ROW = 484;

// Stands in for the run engine, so a test can set the state, speed ratio and listen mode by hand
// and read back what the playfield reported.
class FakeRun : public playtest::RecordingRun {
public:
    // Not owned. Build sets it, and Place needs it.
    InGameUIController* field = nullptr;

    // Tile i at bottom 480 + i * ROW.
    PlayfieldTile* Place(int i, int column, TileType type = TileType::Normal, int height = 480, int tileScore = 1,
                         bool diamond = false) {
        TileData d;
        d.type = type;
        d.score = tileScore;
        // The note count marks the tile: tile 0 carries one note and tile 1 two, so the sizes
        // collected in tileNotes tell which tile was played.
        d.notes.resize(static_cast<std::size_t>(i + 1));
        // The height handed in is not the tile's Y: for tile 0, -660 comes out as a bottom of 480,
        // so the two differ by 1140.
        field->CreateNewNote(d, 0, -660 + ROW * static_cast<float>(i), 0, i, column, height, diamond,
                             BonusType::Diamond);
        // Relies on a new tile being added at the end of the active list. A bonus tile made by the
        // same call is found in BonusTiles instead.
        return field->ActiveTiles().back();
    }
};

// Holds a playfield on real scene objects with a fake run behind it. Each test calls Build first,
// since the screen size may differ; until then field and parent are null.
class PlayfieldSceneTest : public testsupport::WorldFixture {
protected:
    void Build(Vec2 screen = {1080, 1920}) {
        screen_ = screen;
        // Set before the scene is built, so that camera and playfield agree on the size that
        // Screen later converts with.
        engine::Camera::SetScreenSize(screen);
        field = std::make_unique<InGameUIController>();
        field->playPianoNote = [this](int n) { notes.push_back(n); };
        field->playTileNotes = [this](const TileData& d, float) { tileNotes.push_back(static_cast<int>(d.notes.size())); };
        parent = &engine::GameObject::Create("Screen");
        scene = PlayfieldScene::Build(*parent, *field, screen);
        // The run and the field point at each other, and both links must be in place before a tile
        // is placed or touched.
        run.field = field.get();
        field->SetupWithRun(&run);
        field->SetGameStarted(true);
        RunFrames(1);
    }
    void TearDown() override {
        // The scene was built on a reference to the field, so its objects go first and a frame
        // runs to complete their destruction before the field is freed. A test that never called
        // Build has no parent.
        if (parent) engine::GameObject::Destroy(*parent);
        RunFrames(1);
        field.reset();
        engine::Camera::SetScreenSize(std::nullopt);
        WorldFixture::TearDown();
    }

    // Screen pixels of a playfield point.
    Vec2 Screen(float x, float y) const {
        // One scale, taken from the width, serves both axes, so a shorter screen shows fewer units
        // upwards instead of squeezing them. Y counts from the present field bottom, so a point
        // worked out before a scroll no longer matches the same tile after it.
        const float perPixel = InGameUIController::FIELD_WIDTH / screen_.x;
        return {x / perPixel, (y - field->GetBottomPosition()) / perPixel};
    }
    // Hands the touch straight to the playfield, past the engine's input queue. It takes effect at
    // once and no frame runs.
    void Touch(int finger, TouchPhase phase, Vec2 at) {
        engine::Touch t;
        t.fingerId = finger;
        t.phase = phase;
        t.position = at;
        field->ProcessTouches({t});
    }
    void Tap(int finger, Vec2 at) {
        Touch(finger, TouchPhase::Began, at);
        Touch(finger, TouchPhase::Ended, at);
    }
    // The middle of the start tile at its resting place: columns are 272 wide, so column 2 gives x
    // 680, and 240 is half of a 480 tile.
    Vec2 StartPoint() const { return Screen(static_cast<float>(field->StartColumn() * 272 + 136), 240); }
    // One frame of scrolling at `speed` playfield units a second with `finger` held still at `at` (none:
    // no finger).
    void ScrollFrame(float speed, int finger = -1, Vec2 at = {}) {
        // At 60 frames a second a speed of 3600 moves the field 60 units. The held touch is sent
        // after the scroll, so it is judged against the tile's new place. The finger stays at one
        // screen point while the tile slides past it.
        RunFrames(1);
        field->ProcessUpdate(speed * InGameUIController::WorldScale());
        if (finger >= 0) Touch(finger, TouchPhase::Stationary, at);
    }

    Vec2 screen_;
    FakeRun run;
    std::unique_ptr<InGameUIController> field;
    engine::GameObject* parent = nullptr;
    PlayfieldScene scene;
    // notes takes the single piano notes, tileNotes the note count of each tile that was played.
    std::vector<int> notes, tileNotes;
};

TEST_F(PlayfieldSceneTest, BuildsTheSceneAndFillsThePools) {
    Build();
    ASSERT_NE(scene.camera, nullptr);
    ASSERT_NE(scene.startTile, nullptr);
    EXPECT_EQ(field->NoteCamera(), scene.camera);
    EXPECT_EQ(field->StartTileObject(), scene.startTile);
    EXPECT_EQ(field->PoolSize(false), 12u);
    EXPECT_EQ(field->PoolSize(true), 12u);
    // Two pools of 12. The count is taken before the first Place, which moves a tile from here to
    // the line root.
    EXPECT_EQ(scene.poolRoot->Children().size(), 24u) << "idle tiles wait under the pool root";
    EXPECT_FALSE(scene.poolRoot->ActiveSelf()) << "idle tiles take no touches";
    EXPECT_EQ(scene.startTile->GetGameObject().Parent(), scene.lineRoot);
    EXPECT_FLOAT_EQ(scene.startTile->X(), static_cast<float>(field->StartColumn() * 272));
    EXPECT_EQ(scene.startTile->GetGameObject().Layer(), PlayfieldScene::TILE_LAYER);
    EXPECT_EQ(scene.background->Layer(), PlayfieldScene::BACKGROUND_LAYER);

    auto* tile = run.Place(0, 2);
    auto* note = dynamic_cast<NoteSimple*>(tile);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetGameObject().Parent(), scene.lineRoot);
    EXPECT_FLOAT_EQ(note->X(), 544);
    EXPECT_FLOAT_EQ(note->Y(), 480);
    // rfind from position 0 can match at the start alone, so this is a prefix check.
    EXPECT_EQ(note->Name().rfind("simple_", 0), 0u);
}

TEST_F(PlayfieldSceneTest, TouchBoxGrowsWithTheSpeedRatio) {
    struct Case {
        float ratio, width, height, raise;
    };
    // The widths are 322 times the ratio, held at 1.2 times for ratio 2. The heights follow 440 +
    // 240 * ratio, so ratio 2 gives 920. The raise is a quarter of the height above 480: (920 -
    // 480) / 4 = 110. Ratio 0 does not follow this and keeps the plain 322 by 480 box.
    const Case cases[] = {{0.5f, 161, 560, 20}, {1, 322, 680, 50}, {2, 386.4f, 920, 110}, {0, 322, 480, 0}};
    Build();
    int i = 0;
    for (const auto& c : cases) {
        // Set before Place, because the box is measured right after it with no frame between.
        run.ratio = c.ratio;
        auto* note = dynamic_cast<NoteSimple*>(run.Place(i++, 0));
        ASSERT_NE(note, nullptr);
        EXPECT_NEAR(note->box->Size().x, c.width, 1e-3) << c.ratio;
        EXPECT_NEAR(note->box->Size().y, c.height, 1e-3) << c.ratio;
        EXPECT_NEAR(note->box->Offset().y - note->colliderOffset.y, c.raise, 1e-3) << c.ratio;
    }
    run.ratio = 1;
    // The loop leaves i at 4, so the long tile goes above the four others. Its box is raised by a
    // quarter of the growth too: (800 - 700) / 4 = 25.
    auto* multi = dynamic_cast<NoteMulti*>(run.Place(i, 1, TileType::LongNote, 968, 3));
    ASSERT_NE(multi, nullptr);
    EXPECT_NEAR(multi->box->Size().y, 800, 1e-3) << "a long tile: 700 + 100";
    EXPECT_NEAR(multi->box->Offset().y - multi->colliderOffset.y, 25, 1e-3);
    EXPECT_EQ(multi->Height(), 968);
}

TEST_F(PlayfieldSceneTest, StartTilePlaysMiddleCThenTapsScoreOnceAndFade) {
    Build();
    // A column other than the start tile's, wrapping from 3 to 0, so the two taps fall in
    // different columns.
    auto* first = dynamic_cast<NoteSimple*>(run.Place(0, (field->StartColumn() + 1) % 4));
    run.Place(1, 0);
    Tap(1, StartPoint());
    EXPECT_EQ(run.state, State::Playing);
    EXPECT_EQ(notes, std::vector<int>{60});
    EXPECT_FALSE(field->StartTileShown());

    // Nothing scrolls in this test, so the point stays right for the later tap as well.
    const Vec2 at = Screen(first->X() + 136, first->Y() + 240);
    Tap(2, at);
    EXPECT_TRUE(first->GetFinish());
    EXPECT_EQ(run.score, 1);
    // 12 frames are 0.2 s, twice the fade time.
    RunFrames(12);
    EXPECT_NEAR(first->Alpha(), NoteSimple::FADE_ALPHA, 1e-3) << "faded over 0.1 s";

    // A second press on the finished tile changes nothing.
    Tap(3, at);
    // Goes round the touch judging and calls the tile itself, so both ways of pressing twice are
    // covered.
    first->Press(nullptr);
    EXPECT_EQ(run.score, 1);
    EXPECT_EQ(run.consumed, 1);
    EXPECT_EQ(tileNotes.size(), 1u);
    EXPECT_EQ(run.state, State::Playing);
}

TEST_F(PlayfieldSceneTest, RevivedStartTilePressesTheContinuedTile) {
    Build();
    auto* first = run.Place(0, 1);
    auto* second = run.Place(1, 3);
    // Set by hand instead of tapping the start tile, so no middle C is played. Pressing the first
    // tile then leaves the second as the next one.
    run.state = State::Playing;
    first->Press(nullptr);
    // Cleared so that the 1 expected later can come from the continued tile alone.
    run.score = 0;
    run.state = State::GameOver;

    // Revive on the second tile: the start tile moves into the row under it and takes the touch.
    field->ContinueStartTileOnTile(second);
    run.state = State::Continue;
    EXPECT_TRUE(field->StartTileShown());
    EXPECT_FLOAT_EQ(scene.startTile->X(), second->X());
    EXPECT_FLOAT_EQ(scene.startTile->Y(), second->Y() - NoteSimple::TAP_HEIGHT);
    EXPECT_EQ(scene.startTile->continueOnNote, second->AsNoteSimple());
    notes.clear();
    tileNotes.clear();
    RunFrames(1);
    // Half a tile below the second tile's bottom, at 964 - 240 = 724: the touch falls on the start
    // tile, not on the tile it is to press.
    Tap(4, Screen(second->X() + 136, second->Y() - 240));
    EXPECT_TRUE(second->GetFinish());
    EXPECT_EQ(run.score, 1);
    EXPECT_EQ(tileNotes, std::vector<int>{2}) << "the continued tile's notes";
    EXPECT_TRUE(notes.empty()) << "no middle C after a revive";
    EXPECT_FALSE(field->StartTileShown());

    // A new run puts the start tile back at the bottom, forgetting the tile.
    field->ResetForNewGame();
    // The reset has to undo all that the revive changed: shown again, back at height 0, and no
    // link to a tile that the new run may reuse.
    EXPECT_TRUE(field->StartTileShown());
    EXPECT_FLOAT_EQ(scene.startTile->Y(), 0);
    EXPECT_EQ(scene.startTile->continueOnNote, nullptr);
}

TEST_F(PlayfieldSceneTest, LoadingStartTileCannotBePressed) {
    Build();
    field->SetStartLoading(true);
    EXPECT_TRUE(scene.startTile->loadingAnimation->ActiveSelf());
    EXPECT_FALSE(scene.startTile->textStart->ActiveSelf());
    // The same point starts the run once loading is off, which shows that the loading state
    // blocked this tap and not a bad position.
    Tap(1, StartPoint());
    EXPECT_EQ(run.starts, 0);
    field->SetStartLoading(false);
    EXPECT_FALSE(scene.startTile->loadingAnimation->ActiveSelf());
    Tap(1, StartPoint());
    EXPECT_EQ(run.starts, 1);
}

// The parameter is true for a finger held until the tile is full and false for one lifted on the
// way.
class LongTileHoldTest : public PlayfieldSceneTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LongTileHoldTest, FilledPaysTheRestLiftedHalfwayDoesNot) {
    const bool holdToTheTop = GetParam();
    Build();
    auto* tile = dynamic_cast<NoteMulti*>(run.Place(0, 2, TileType::LongNote, 968, 3));
    ASSERT_NE(tile, nullptr);
    run.state = State::Playing;
    // 100 units above the tile's bottom. It is turned into a screen point once, so the finger
    // stays still while the tile moves.
    const Vec2 at = Screen(tile->X() + 136, tile->Y() + 100);
    Touch(1, TouchPhase::Began, at);
    EXPECT_EQ(run.score, 1) << "1 at the press";
    // The press itself already fills 320 of the tile's 968, which leaves 648 to be filled by
    // holding.
    EXPECT_NEAR(tile->cacheYHeight, 320, 1e-3);
    EXPECT_TRUE(tile->objActive->ActiveSelf());
    auto* glows = field->TouchEffects();
    ASSERT_NE(glows, nullptr);
    EXPECT_EQ(glows->InUseCount(), 1u) << "the touch glow comes down under the finger";
    ASSERT_NE(glows->EffectOf(&tile->GetGameObject()), nullptr);
    EXPECT_TRUE(glows->EffectOf(&tile->GetGameObject())->Showing());

    // 60 units a frame: the fill needs 648 more.
    const int frames = holdToTheTop ? 12 : 5;
    for (int i = 0; i < frames; ++i) ScrollFrame(3600, 1, at);
    if (holdToTheTop) {
        EXPECT_TRUE(tile->IsMoveCompleted());
        EXPECT_EQ(run.score, 3) << "score - 1 more when filled";
        EXPECT_TRUE(tile->lbScoreLabel->GetGameObject().ActiveSelf()) << "the label shows";
    } else {
        Touch(1, TouchPhase::Ended, at);
        // Another 600 units pass without a finger. Together with the 300 before, that is more than
        // the 648 needed, so the tile would be full if scrolling alone still counted.
        for (int i = 0; i < 10; ++i) ScrollFrame(3600);
        EXPECT_FALSE(tile->IsMoveCompleted());
        EXPECT_EQ(run.score, 1) << "lifted halfway: nothing more";
    }
    EXPECT_EQ(glows->InUseCount(), 0u) << "the glow goes back to the pool";
    RunFrames(20);
    // The glow is back in the idle queue before its hide animation ends, so the renderer is
    // checked only after some more frames.
    EXPECT_FALSE(glows->queEffect.front()->spriteRenderer->Enabled()) << "hidden once its hide ends";
}

INSTANTIATE_TEST_SUITE_P(HoldOrLift, LongTileHoldTest, ::testing::Bool());

TEST_F(PlayfieldSceneTest, ListenModeFillsLongTilesByItself) {
    Build();
    run.listen = true;
    auto* tile = dynamic_cast<NoteMulti*>(run.Place(0, 1, TileType::LongNote, 968, 3));
    run.state = State::AutoPlay;
    // 1200 a second is 20 units a frame, so 60 frames cover 1200 units, more than the tile's 968.
    // The limit keeps a tile that does not fill from hanging the test.
    for (int i = 0; i < 60 && !tile->IsMoveCompleted(); ++i) ScrollFrame(1200);
    EXPECT_TRUE(tile->GetFinish());
    EXPECT_TRUE(tile->IsMoveCompleted());
    EXPECT_EQ(run.score, 3);
    EXPECT_EQ(field->TouchEffects()->InUseCount(), 0u) << "no glow without a finger";
}

TEST_F(PlayfieldSceneTest, ScoreLabelUsesOnePlacePerCharacter) {
    Build();
    auto* tile = dynamic_cast<NoteMulti*>(run.Place(0, 0, TileType::LongNote, 968, 12));
    ASSERT_NE(tile, nullptr);
    auto* label = tile->lbScoreLabel;
    EXPECT_EQ(label->Text(), "+12");
    EXPECT_EQ(NoteMulti::GetScoreText(12), "+12");
    // Compares addresses, not text: the same score must give a reference to the same stored
    // string.
    EXPECT_EQ(&NoteMulti::GetScoreText(12), &NoteMulti::GetScoreText(12)) << "made once per score";
    ASSERT_EQ(label->spriteObjects.size(), 4u);
    EXPECT_EQ(label->ShownPlaces(), 3);
    // The first letter of a sprite's name is the character it draws, so the names show what the
    // label spells.
    EXPECT_EQ(label->spriteObjects[0]->GetSprite().Name()[0], '+');
    EXPECT_EQ(label->spriteObjects[1]->GetSprite().Name()[0], '1');
    EXPECT_EQ(label->spriteObjects[2]->GetSprite().Name()[0], '2');
    EXPECT_FALSE(label->spriteObjects[3]->GetGameObject().ActiveSelf());

    // A character without a sprite leaves its place as it was.
    label->SetText("+7x");
    EXPECT_EQ(label->spriteObjects[1]->GetSprite().Name()[0], '7');
    EXPECT_EQ(label->spriteObjects[2]->GetSprite().Name()[0], '2');
    label->SetText("9");
    // A shorter text must lower the number of shown places, or old digits would stay beside the
    // new one.
    EXPECT_EQ(label->ShownPlaces(), 1);
}

TEST_F(PlayfieldSceneTest, TouchGlowPoolLendsOneGlowPerTileAndMakesMoreWhenNeeded) {
    Build();
    auto* glows = field->TouchEffects();
    ASSERT_NE(glows, nullptr);
    ASSERT_EQ(glows->IdleCount(), 1u) << "the template is the first idle glow";
    auto& a = engine::GameObject::Create("a");
    auto& b = engine::GameObject::Create("b");
    Nuvo::Keyrun::TouchCover touch;
    // The middle of the 1080 x 1920 screen, so the glow's world point must match the camera's x
    // and y. Depth is left out of the comparison.
    touch.position = {540, 960};
    glows->OnTouchDown(&a, touch);
    glows->OnTouchDown(&a, touch);
    EXPECT_EQ(glows->InUseCount(), 1u) << "a tile keeps its one glow";
    EXPECT_EQ(glows->IdleCount(), 0u);
    // The template is already lent to a, so the pool is empty and this call has to make a copy.
    glows->OnTouchDown(&b, touch);
    ASSERT_EQ(glows->InUseCount(), 2u);
    NoteTouchEffect* copy = glows->EffectOf(&b);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, scene.touchEffect);
    EXPECT_EQ(copy->GetGameObject().Name(), scene.touchEffect->GetGameObject().Name());
    EXPECT_EQ(copy->GetGameObject().Parent(), scene.touchEffect->GetGameObject().Parent());
    const engine::Vec3 centre = scene.camera->GetGameObject().Position();
    EXPECT_NEAR(copy->GetGameObject().Position().x, centre.x, 1e-3) << "at the touch's world point";
    EXPECT_NEAR(copy->GetGameObject().Position().y, centre.y, 1e-3);
    RunFrames(10);
    EXPECT_TRUE(copy->spriteRenderer->Enabled()) << "shown once its show starts";

    glows->OnTouchUp(&a);
    EXPECT_EQ(glows->IdleCount(), 1u);
    glows->OnTouchUp(&a);
    EXPECT_EQ(glows->IdleCount(), 1u) << "a second release gives nothing back";
    // b still holds its glow here. The reset takes it back, which gives two idle glows with the
    // one a returned.
    field->ResetForNewGame();
    EXPECT_EQ(glows->InUseCount(), 0u);
    ASSERT_EQ(glows->IdleCount(), 2u);
    for (auto* idle : glows->queEffect) {
        EXPECT_FALSE(idle->Showing());
        EXPECT_LT(idle->GetGameObject().Position().x, centre.x - 100) << "moved out of view to the left";
    }
    RunFrames(20);
    // The copy went back to the pool and was not destroyed, so the pointer is still good.
    EXPECT_FALSE(copy->spriteRenderer->Enabled()) << "hidden once its hide ends";
}

// Uses real taps on the built scene with two screen heights, so that a wrong conversion between
// pixels and field units shows up as a tap on the wrong tile.
class PhysicsJudgingTest : public PlayfieldSceneTest, public ::testing::WithParamInterface<Vec2> {};

TEST_P(PhysicsJudgingTest, TileColliderPressesBackgroundJudgesTheRow) {
    Build(GetParam());
    auto* first = run.Place(0, 0);
    auto* second = run.Place(1, 1);
    Tap(1, StartPoint());
    ASSERT_EQ(run.state, State::Playing);

    // Inside the box but above the tile's own drawing: the touch box is raised.
    Tap(2, Screen(first->X() + 20, first->Y() + 540));
    EXPECT_TRUE(first->GetFinish());
    // Out of order: the second tile is pressable only after the first; here it is next.
    // Between two rows on the background in an empty column: ignored.
    Tap(3, Screen(3 * 272 + 136, 962));
    EXPECT_EQ(run.state, State::Playing);
    EXPECT_FALSE(second->GetFinish());

    // The background in the second tile's row but the wrong column ends the run with a red tile.
    Tap(4, Screen(3 * 272 + 136, second->Y() + 300));
    EXPECT_EQ(run.state, State::GameOver);
    RunFrames(2);
    engine::GameObject* red = scene.lineRoot->FindChild("noteDie");
    ASSERT_NE(red, nullptr);
    EXPECT_FLOAT_EQ(red->LocalPosition().x, 3 * 272);
    EXPECT_FLOAT_EQ(red->LocalPosition().y, second->Y());
    auto* die = red->GetComponent<NoteDie>();
    ASSERT_NE(die, nullptr);
    EXPECT_FLOAT_EQ(die->SpriteScaleY(), 100);
    // The state changes at the wrong tap, but the game-over report comes later, after the ending
    // sequence, so the test has to run frames for it.
    RunUntil([&] { return run.gameOvers > 0; }, 300);
    EXPECT_EQ(run.gameOvers, 1);
    EXPECT_EQ(run.continueOn, second) << "the run continues on the first pressable tile";
    // 90 frames add 1.5 s to the time already spent in the ending sequence.
    RunFrames(90);
    EXPECT_EQ(scene.lineRoot->FindChild("noteDie"), nullptr) << "gone after 2 s";
}

// Both screens have the same width and so the same scale; the second shows less of the field's
// height.
INSTANTIATE_TEST_SUITE_P(Screens, PhysicsJudgingTest, ::testing::Values(Vec2{1080, 1920}, Vec2{1080, 1440}));

TEST_F(PlayfieldSceneTest, BonusTilePressedInAnyOrderAndDestroyedAtANewRun) {
    Build();
    run.Place(0, 3);
    // The diamond flag adds a bonus tile beside the normal one. The normal tile is in column 0 and
    // the bonus in column 2.
    run.Place(1, 0, TileType::Normal, 480, 1, true);
    ASSERT_EQ(field->BonusTiles().size(), 1u);
    auto* bonus = dynamic_cast<Nuvo::Keyrun::NoteBonus*>(field->BonusTiles()[0]);
    ASSERT_NE(bonus, nullptr);
    EXPECT_FLOAT_EQ(bonus->X(), 2 * 272) << "two columns away";
    Tap(1, StartPoint());
    // The first tile has not been pressed yet, so a normal tile in this place would be out of
    // order.
    Tap(2, Screen(bonus->X() + 136, bonus->Y() + 200));
    EXPECT_EQ(run.diamonds, 1);
    EXPECT_TRUE(bonus->GetFinish());
    EXPECT_EQ(run.state, State::Playing);
    Tap(3, Screen(bonus->X() + 136, bonus->Y() + 200));
    EXPECT_EQ(run.diamonds, 1);

    // A Ref can be asked whether its object still lives. The plain bonus pointer must not be used
    // once the reset and the next frame have destroyed it.
    engine::Ref<engine::GameObject> object(&bonus->GetGameObject());
    field->ResetForNewGame();
    RunFrames(1);
    EXPECT_FALSE(object.Alive());
    EXPECT_TRUE(field->BonusTiles().empty());
}

TEST_F(PlayfieldSceneTest, MissedTileBlinksAndComesBackPressable) {
    Build();
    auto* first = run.Place(0, 2);
    Tap(1, StartPoint());
    // 600 a second is 10 units a frame. The tile's top starts at 960, so the 200 frames, 2000
    // units in all, are ample for it to leave the screen unpressed.
    for (int i = 0; i < 200 && run.state == State::Playing; ++i) ScrollFrame(600);
    EXPECT_EQ(run.state, State::GameOver);
    RunUntil([&] { return run.gameOvers > 0; }, 300);
    EXPECT_EQ(run.continueOn, first);
    EXPECT_TRUE(first->IsClickable());
    RunFrames(30);  // the blink outlasts the sequence by 0.3 s
    EXPECT_TRUE(dynamic_cast<NoteSimple*>(first)->view->ActiveSelf()) << "left shown after the blink";
    // The run scrolled past the tile before it ended, so the field must have moved back for the
    // tile to be reachable again.
    EXPECT_NEAR(field->GetBottomPosition(), first->Y(), 1) << "the missed tile's bottom at the field bottom";
}

// Puts the real run engine on the scene tiles in place of the fake run. Touches go through the
// engine's input, and the run scrolls by itself as frames pass.
class PlayfieldSceneRunTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
        field = std::make_unique<InGameUIController>();
        field->playPianoNote = [this](int n) { notes.push_back(n); };
        field->playTileNotes = [this](const TileData&, float) { ++tilePresses; };
        parent = &engine::GameObject::Create("Screen");
        // The camera draws on the screen the touches come from.
        engine::Camera::SetScreenSize(engine::Vec2{1080, 1920});
        scene = PlayfieldScene::Build(*parent, *field, {1080, 1920});
        auto& object = engine::GameObject::Create("KeyrunGamePlay");
        game = &object.AddComponent<KeyrunGamePlay>();
        game->SetPlayfield(field.get());
        // A fixed seed, set before the engine initializes and lays out tiles, makes the random
        // choices repeat from run to run.
        game->SetRandomSeed(5);
        game->Initialize();
        playtests::PrepareEightTileRun(*game);
        field->SetGameStarted(true);
        // Long enough for the start tile to leave its loading look; while loading it takes no
        // press.
        RunFrames(40);
    }
    void TearDown() override {
        // The engine object holds a plain pointer to the field, so it goes before the field, as
        // the scene does. The frame below completes both destructions.
        if (game) engine::GameObject::Destroy(game->GetGameObject());
        engine::GameObject::Destroy(*parent);
        RunFrames(1);
        field.reset();
        engine::Camera::SetScreenSize(std::nullopt);
        WorldFixture::TearDown();
    }
    engine::Vec2 Screen(float x, float y) const { return playtests::ScreenPoint(*field, x, y); }
    void Tap(Vec2 at, int finger) {
        // Injected input is handled when a frame runs, so press and release each get one. The
        // field scrolls on meanwhile, so a tap point is good for the coming frame and not much
        // longer.
        engine::Input::InjectTouchBegin(finger, at);
        RunFrames(1);
        engine::Input::InjectTouchEnd(finger, at);
        RunFrames(1);
    }

    std::unique_ptr<InGameUIController> field;
    engine::GameObject* parent = nullptr;
    PlayfieldScene scene;
    KeyrunGamePlay* game = nullptr;
    std::vector<int> notes;
    int tilePresses = 0;
};

TEST_F(PlayfieldSceneRunTest, RunEnginePlaysOnSceneTiles) {
    ASSERT_EQ(field->GetCountNoteActive(), KeyrunGamePlay::TILES_AT_START);
    for (const auto* t : field->ActiveTiles()) ASSERT_NE(dynamic_cast<const NoteSimple*>(t), nullptr);
    EXPECT_FALSE(scene.startTile->IsLoading()) << "past the loading look";

    Tap(Screen(static_cast<float>(field->StartColumn() * 272 + 136), 240), 1);
    ASSERT_EQ(game->CurrentGameState(), KeyrunGamePlay::GameState::Playing);
    EXPECT_EQ(notes, std::vector<int>{60});

    for (int i = 0; i < 6; ++i) {
        // Takes the first unfinished tile in the active list, which is the next one the run
        // expects.
        const PlayfieldTile* t = nullptr;
        for (const auto* a : field->ActiveTiles())
            if (!t && !a->GetFinish()) t = a;
        ASSERT_NE(t, nullptr);
        // A finger reaches the tile once it is on the screen.
        RunUntil([&] { return Screen(t->X() + 136, t->Y() + 240).y < 1800; }, 600);
        // Fingers 2 to 7, a new one for each tile; finger 1 pressed the start tile.
        Tap(Screen(t->X() + 136, t->Y() + 240), 2 + i);
        EXPECT_TRUE(t->GetFinish()) << i;
    }
    EXPECT_EQ(game->numTileConsumed, 6);
    EXPECT_EQ(tilePresses, 6);

    int ended = 0;
    game->OnGameOver = [&] { ++ended; };
    // Nobody presses any more, so the run must end on a miss, within 1200 frames or 20 s.
    RunUntil([&] { return ended > 0; }, 1200);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(field->GetCountNoteActive(), KeyrunGamePlay::TILES_AT_START) << "one new tile per recycled one";
    // A tile object is either idle under the pool root or active, so the two counts must add up to
    // the total. A tile lost or listed twice while recycling would break the sum.
    EXPECT_EQ(scene.poolRoot->Children().size() + field->GetCountNoteActive(), field->TileObjectCount());

    // Revive: the engine's continue tile is the scene object; the start tile sits under it and presses it.
    auto* missed = dynamic_cast<NoteSimple*>(field->GetLastNoteCanTouch());
    ASSERT_NE(missed, nullptr);
    EXPECT_EQ(game->continueOnNote, missed);
    game->ContinueGame(false);
    // The revive takes some frames to reach the Continue state, and the start tile is checked and
    // tapped only after that.
    RunUntil([&] { return game->CurrentGameState() == KeyrunGamePlay::GameState::Continue; }, 120);
    ASSERT_EQ(game->CurrentGameState(), KeyrunGamePlay::GameState::Continue);
    EXPECT_TRUE(field->StartTileShown());
    EXPECT_FLOAT_EQ(scene.startTile->X(), missed->X());
    EXPECT_FLOAT_EQ(scene.startTile->Y(), missed->Y() - NoteSimple::TAP_HEIGHT);
    const int consumed = game->numTileConsumed;
    // Aims at the middle of the missed tile itself, not at the start tile below it. The tap must
    // resume the run and count that tile once.
    Tap(Screen(missed->X() + 136, missed->Y() + 240), 9);
    EXPECT_EQ(game->CurrentGameState(), KeyrunGamePlay::GameState::Playing);
    EXPECT_TRUE(missed->GetFinish());
    EXPECT_EQ(game->numTileConsumed, consumed + 1);
    // The last single note is still the one from the game over. A start tile that behaved as in a
    // new run would have added a 60 after it.
    EXPECT_EQ(notes.back(), InGameUIController::PIANO_NOTE_GAME_OVER) << "no middle C after a revive";
}

}  // namespace
