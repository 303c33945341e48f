/*
 * Runs the tile field: it pools and places tiles, scrolls by moving a camera offset, turns touches
 * into presses and ends the run on a miss or a wrong press. ProcessTouches feeds
 * ProcessControlTouch, which picks one tile for JudgeHit, while ProcessUpdate scrolls, finds
 * missed tiles and recycles passed ones. Both share listNoteActive, whose oldest-first order the
 * loops rely on, and dicTouch, which maps a finger to the long tile it holds. The game-over
 * routines run as tasks and end by naming the tile to continue on. Without a run, touches and
 * scrolling do nothing.
 */
#include "game/play/InGameUIController.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "game/foundation/Message.h"
#include "game/foundation/MessageBus.h"
#include "game/play/BasicTile.h"
#include "game/play/GameConsts.h"
#include "game/play/KeyrunGamePlay.h"
#include "game/play/MidiPlayer.h"
#include "game/play/NoteStart.h"
#include "game/play/NoteTouchEffect.h"
#include "game/play/NoteTouchEffectManagement.h"
#include "game/player/AchievementHelper.h"
#include "game/telemetry/AnalyticsHelper.h"
#include "game/telemetry/LogManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/Time.h"
#include "platform/ui/EventSystem.h"

namespace Nuvo::Keyrun {

void KeyrunGamePlayRun::SetContinueOnNote(PlayfieldTile* tile) {
    // A null tile clears the earlier continue note; the wrong-press routine passes null when no
    // tile is active.
    if (g_) g_->continueOnNote = tile ? tile->AsNoteSimple() : nullptr;
}

namespace {

using State = PlayfieldRun::State;

// The states in which the field scrolls, held tiles fill and a bad press can end the run. Continue
// is not among them, so callers test it separately.
bool Moving(State s) {
    return s == State::Playing || s == State::AutoPlay;
}

bool Contains(const std::string& name, const char* part) {
    return name.find(part) != std::string::npos;
}

std::string Lower(std::string s) {
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char can hold.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

InGameUIController::InGameUIController() : tasks_(ui::Scheduler::CreateInstance()) {
    SetScreenSize(screen_);
    playPianoNote = [](int note) {
        if (MidiPlayer::Exists()) MidiPlayer::Instance()->PlayPianoNote(note, -1);
    };
    playTileNotes = [](const TileData& data, float speedRatio) {
        if (MidiPlayer::Exists()) MidiPlayer::Instance()->PlayPianoNotes(data.notes, speedRatio, true, data.soundDelay);
    };
}

InGameUIController::~InGameUIController() = default;

void InGameUIController::StopRun() {
    // Killing the tasks first keeps a waiting game-over routine from reporting its event after the
    // stop. Active tiles stay in place until ResetForNewGame pools them.
    tasks_->KillAllTasks();
    ReleaseHeldTiles();
    dicTouchCover.clear();
    gameStarted = false;
}

void InGameUIController::SetScreenSize(engine::Vec2 pixels) {
    // Empty sizes are ignored, since the width and the ratio are divided by here and in
    // ScreenToField.
    if (pixels.x <= 0 || pixels.y <= 0) return;
    screen_ = pixels;
    screenRatioCurrent = pixels.x / pixels.y;
    scale = SCREEN_RATIO_DEFAULT / screenRatioCurrent;
}

engine::Rect InGameUIController::FieldRectOnScreen() const {
    if (const engine::Camera* camera = noteCamera_.Get()) return camera->PixelRectOnScreen();
    return {0, 0, screen_.x, screen_.y};
}

engine::Vec2 InGameUIController::ScreenToField(engine::Vec2 screen) const {
    if (const engine::Camera* camera = noteCamera_.Get()) {
        // Through the camera as it draws now, so touches follow a resized window. At rest its view's
        // bottom is the field's bottom and its centre the middle of the four columns.
        const engine::Vec2 world = camera->ScreenToWorldPoint(screen);
        // A touch at the camera's centre gives x = FIELD_WIDTH / 2. A touch at the view's lower
        // edge has world.y - centre.y = -OrthographicSize, so the sum is 0 and y is the field's
        // bottom. Dividing by WorldScale turns world units into field units.
        const engine::Vec2 centre = camera->GetGameObject().Position().XY();
        return {FIELD_WIDTH / 2 + (world.x - centre.x) / WorldScale(),
                GetBottomPosition() + (world.y - centre.y + camera->OrthographicSize()) / WorldScale()};
    }
    // One factor serves both axes: half the screen's width lands on FIELD_WIDTH / 2, and screen y
    // = 0 on the field's bottom.
    const float unitsPerPixel = FIELD_WIDTH / screen_.x;
    return {screen.x * unitsPerPixel, GetBottomPosition() + screen.y * unitsPerPixel};
}

// Makes a tile through the scene hook if there is one, else through the tile factory or as a
// BasicTile. Scene tiles are kept as plain pointers and the others are owned here. Bonus tiles go
// into lists of their own because a new game destroys them, while the rest are reused. Answers
// null when the hook or the factory gives none, which the callers check.
PlayfieldTile* InGameUIController::Make(bool longNote, bool bonus, const std::string& name) {
    if (makeSceneTile_) {
        PlayfieldTile* made = makeSceneTile_(longNote, bonus);
        if (!made) return nullptr;
        made->SetName(name);
        made->Reset();
        (bonus ? sceneBonus_ : sceneObjects_).push_back(made);
        return made;
    }
    std::unique_ptr<PlayfieldTile> tile =
        makeTile_ ? makeTile_(longNote, bonus) : std::make_unique<BasicTile>(run_, longNote, bonus);
    if (!tile) return nullptr;
    // The name matters: JudgeHit tells the kinds apart by "simple_", "multi_" and "bonus" in it.
    tile->SetName(name);
    tile->Reset();
    // Taken before the move below empties the unique_ptr; the tile itself does not move, so the
    // pointer stays good.
    auto* raw = tile.get();
    (bonus ? bonusObjects_ : objects_).push_back(std::move(tile));
    return raw;
}

void InGameUIController::Setup(KeyrunGamePlay* gameplay) {
    gameplay_ = gameplay;
    // A run that is already set is kept; one is built from the gameplay only when there is none.
    if (!run_ && gameplay) {
        engineRun_ = std::make_unique<KeyrunGamePlayRun>(gameplay);
        run_ = engineRun_.get();
    }
    SetupWithRun(run_);
}

void InGameUIController::SetupWithRun(PlayfieldRun* run) {
    run_ = run;
    // The pools are filled and the start column drawn only once. A later call just swaps the run.
    if (isSetup_) return;
    isSetup_ = true;
    for (int i = 0; i < MAX_CACHE_DEFAULT; ++i) {
        if (auto* t = Make(false, false, "simple_" + std::to_string(i))) poolNoteSimple.push_back(t);
        if (auto* t = Make(true, false, "multi_" + std::to_string(i))) poolNoteMulti.push_back(t);
    }
    // Gives a column from 0 to 3: a seed of 10 leaves 2.
    startColumn_ = static_cast<int>(KeyrunGamePlay::NewRandomSeed() % 4u);
    startY_ = 0;
    if (startTile_) startTile_->PlaceAtStart(startColumn_);
}

void InGameUIController::SetStartTile(NoteStart* start) {
    startTile_ = start;
    if (!start) return;
    start->field = this;
    start->PlaceAtStart(startColumn_);
    // The new start tile takes over the flags remembered while there was no tile object to carry
    // them.
    ShowStartTile(startShown_, startPressable_);
}

void InGameUIController::ShowStartTile(bool shown, bool pressable) {
    startShown_ = shown;
    startPressable_ = pressable;
    if (!startTile_) return;
    startTile_->GetGameObject().SetActive(shown);
    startTile_->isClickable = pressable;
}

bool InGameUIController::StartTileShown() const {
    return startTile_ ? startTile_->GetGameObject().ActiveSelf() : startShown_;
}

bool InGameUIController::StartTilePressable() const {
    return startTile_ ? startTile_->IsClickable() : startPressable_;
}

void InGameUIController::SetTouchEffect(NoteTouchEffect* effectTemplate) {
    noteTouchEffect_ = effectTemplate ? std::make_unique<NoteTouchEffectManagement>(noteCamera_.Get(), effectTemplate)
                                      : nullptr;
}

void InGameUIController::CacheTouchForNote(const TouchCover& touch, PlayfieldTile* note) {
    if (note) dicTouch[touch.fingerId] = note;
}

void InGameUIController::ClearCacheTouchForNote(const TouchCover& touch, const PlayfieldTile* note) {
    auto it = dicTouch.find(touch.fingerId);
    // Erased only while the finger still maps to this note, so a late call does not drop another
    // tile the finger has taken since.
    if (it != dicTouch.end() && it->second == note) dicTouch.erase(it);
}

PlayfieldTile* InGameUIController::Pop(bool longNote, const std::string& name) {
    auto& pool = longNote ? poolNoteMulti : poolNoteSimple;
    if (!pool.empty()) {
        auto* t = pool.back();
        pool.pop_back();
        return t;
    }
    return Make(longNote, false, name);
}

void InGameUIController::PushToPool(PlayfieldTile* tile) {
    if (!tile) return;
    tile->Reset();
    auto& pool = tile->IsLongNote() ? poolNoteMulti : poolNoteSimple;
    // The search keeps a tile from entering the pool twice; a duplicate would hand one object out
    // as two notes.
    if (std::find(pool.begin(), pool.end(), tile) == pool.end()) pool.push_back(tile);
}

void InGameUIController::ResetForNewGame() {
    // The routines hold tile pointers and move the camera, so they end before either is reset.
    tasks_->KillAllTasks();
    SetCameraY(0);
    cacheDeltaMove = 0;
    // A new run starts on the start tile at the bottom, not where a revive left it.
    startY_ = 0;
    continueOn_ = nullptr;
    if (startTile_) {
        startTile_->ResetForNewGame();
        startTile_->continueOnNote = nullptr;
        startTile_->PlaceAtStart(startColumn_);
    }
    ShowStartTile(true, true);
    for (auto* t : listNoteActive) PushToPool(t);
    listNoteActive.clear();
    // Emptied along with the objects it points to, or the next touch would hit-test destroyed
    // bonus tiles.
    listBonusTiles.clear();
    bonusObjects_.clear();
    if (destroySceneTile_)
        for (auto* t : sceneBonus_) destroySceneTile_(t);
    sceneBonus_.clear();
    if (noteTouchEffect_) noteTouchEffect_->OnGameReset();
    gameStarted = false;
    dicTouchCover.clear();
    dicTouch.clear();
}

void InGameUIController::CreateNewNote(const TileData& data, float x, float y, float z, int tileIndex,
                                       int column, int height, bool withBonusTile, BonusType) {
    const bool longNote = data.type == TileType::LongNote;
    // The fallback names still contain "multi_" and "simple_", so a tile made when the pool is
    // empty is judged like a pooled one.
    PlayfieldTile* tile = Pop(longNote, longNote ? "multi_buffer" : "simple_buffer");
    if (!tile) return;
    tile->Setup(data, x, y, z, tileIndex, column, height);
    if (auto* basic = dynamic_cast<BasicTile*>(tile)) basic->scale = WorldScale();
    // Removing the tile before adding it keeps it in the list once and at the back, where
    // GetLastNoteGenerate looks for the newest.
    listNoteActive.erase(std::remove(listNoteActive.begin(), listNoteActive.end(), tile),
                         listNoteActive.end());
    listNoteActive.push_back(tile);
    if (withBonusTile) {
        // The bonus lies two columns away, inside the four: columns 0 and 1 give 2 and 3, columns
        // 2 and 3 give 0 and 1.
        int bonusColumn = column - 2;
        if (bonusColumn < 0) bonusColumn = column + 2;
        if (auto* bonus = Make(false, true, "bonus")) {
            if (auto* basic = dynamic_cast<BasicTile*>(bonus)) basic->scale = WorldScale();
            bonus->Setup(data, static_cast<float>(bonusColumn * TILE_WIDTH), y, z, tileIndex, bonusColumn,
                         height);
            listBonusTiles.push_back(bonus);
        }
    }
}

std::optional<PlacedTile> InGameUIController::GetLastNoteGenerate() const {
    if (listNoteActive.empty()) {
        engine::Log::Warning("Could return last generated note, returning null");
        return std::nullopt;
    }
    const PlayfieldTile* t = listNoteActive.back();
    PlacedTile p;
    p.type = t->Data().type;
    p.subType = t->Data().subType;
    p.startTime = t->Data().startTime;
    p.duration = t->Data().duration;
    // Undoes x = column * TILE_WIDTH. Rounding absorbs float error: 2.9999 becomes 3, where a
    // plain cast would give 2.
    p.column = static_cast<int>(std::lround(t->X() / TILE_WIDTH));
    p.y = t->Y();
    p.height = t->Height();
    return p;
}

bool InGameUIController::AutoPress() const {
    return GameConsts::isPlayAuto || (run_ && run_->IsListenThisSong());
}

void InGameUIController::OnProcessInputControl() {
    ProcessTouches(engine::Input::Touches());
}

void InGameUIController::ProcessTouches(const std::vector<engine::Touch>& touches) {
    if (!canTouch) return;
    for (const auto& touch : touches) {
        auto& cover = dicTouchCover[touch.fingerId];
        cover.fingerId = touch.fingerId;
        cover.position = touch.position;
        cover.phase = touch.phase;
        // A finger going down on a popup's shield or a loading overlay is not the playfield's.
        // Nor one outside the field (the HUD's band above it).
        if (touch.phase == engine::TouchPhase::Began &&
            (ui::EventSystem::Get().IsBlocked(touch.position) || !FieldRectOnScreen().Contains(touch.position)))
            continue;
        // Its cover has been refreshed above, so only the judging is skipped here; later moves and
        // the release of the finger are still handled.
        if (touch.phase == engine::TouchPhase::Began && touch.takenEarly) continue;
        // The cover may be gone after this call, since a touch that ends erases its own entry. Do
        // not use it afterwards.
        ProcessControlTouch(cover);
    }
    // Makes an entry for finger 0 when nothing touches the screen, so the automatic press in
    // ProcessUpdate has a cover to hand to Press.
    if (touches.empty() && !dicTouchCover.count(0)) dicTouchCover[0] = TouchCover{};
}

bool InGameUIController::JudgeTouchDownNow(const engine::Touch& touch, float cameraAdvance) {
    // What the frame's reading would skip is left to it.
    if (!canTouch || !gameStarted || !run_ || touch.phase != engine::TouchPhase::Began) return false;
    if (ui::EventSystem::Get().IsBlocked(touch.position)) return false;
    auto& cover = dicTouchCover[touch.fingerId];
    cover.fingerId = touch.fingerId;
    cover.position = touch.position;
    cover.phase = touch.phase;
    // Judged with the field where it stands at the touch's own time; the frame's scroll then goes on from
    // where the last frame left it.
    const float frameY = cameraY_;
    const float touchY = frameY + cameraAdvance;
    SetCameraY(touchY);
    ProcessControlTouch(cover);
    // With the camera at 1000 and an advance of 12 the touch is judged at 1012 and the camera
    // returns to 1000. If the press itself moved the camera, the values differ and the new place
    // stays.
    if (cameraY_ == touchY) SetCameraY(frameY);
    return true;
}

bool InGameUIController::StartTileHit(engine::Vec2 p) const {
    if (!startShown_) return false;
    // After a revive the continued tile's touch area counts as the start tile's too.
    if (continueOn_ && continueOn_->HitTest(p.x, p.y)) return true;
    const float x = static_cast<float>(startColumn_ * TILE_WIDTH);
    // The area is one column wide, in field units with its edges included, and follows startY_
    // when a revive moves the start tile.
    return p.x >= x && p.x <= x + TILE_WIDTH && p.y >= startY_ && p.y <= startY_ + START_TILE_HEIGHT;
}

void InGameUIController::PressStartTile(TouchCover* touch) {
    if (!StartTilePressable() || !run_) return;
    // A start tile object starts the run from its own Press. The steps below serve a field without
    // one: they start the run, then press the continued tile or, at a fresh start, sound middle C.
    if (startTile_) {
        startTile_->Press(touch);
        startShown_ = false;
        startPressable_ = false;
        return;
    }
    run_->StartGame();
    startPressable_ = false;
    startShown_ = false;
    if (continueOn_) {
        continueOn_->Press(touch);
    } else {
        PlayNote(MIDDLE_C_NOTE_ID);
    }
}

void InGameUIController::ProcessControlTouch(TouchCover& touch) {
    if (!gameStarted || !run_) return;
    using engine::TouchPhase;
    // Moves and rests fill a held tile and an end releases it; what remains is judged as a press.
    if (touch.phase == TouchPhase::Moved || touch.phase == TouchPhase::Stationary) {
        OnHoldTouch(touch);
        return;
    }
    if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
        ResetTouch(touch);
        return;
    }
    if (PhysicsJudging()) {
        JudgeByPhysics(touch);
        return;
    }
    const engine::Vec2 p = ScreenToField(touch.position);
    std::vector<PlayfieldTile*> hits;
    for (auto* t : listNoteActive)
        if (t->HitTest(p.x, p.y)) hits.push_back(t);
    for (auto* t : listBonusTiles)
        if (t->HitTest(p.x, p.y)) hits.push_back(t);
    // Notes and bonus tiles are ranked together, so one touch presses one tile even where their
    // boxes overlap.
    PlayfieldTile* hit = PickHit(hits, p);
    const bool startHit = StartTileHit(p);
    if (hit || startHit) {
        // The start tile takes the touch; after a revive its press also plays the tile it sits on.
        if (startHit && run_->CurrentGameState() != State::Playing) {
            PressStartTile(&touch);
            return;
        }
        // Only the start tile's area was hit and the run is already playing: the touch is dropped
        // without counting as a wrong press.
        if (!hit) return;
        JudgeHit(hit, touch, p);
        return;
    }
    const State state = run_->CurrentGameState();
    if (Moving(state)) {
        if (CheckGameOver(touch)) GameOverByPressWrong(touch);
    } else if (state == State::Continue) {
        run_->StartGame();
    }
}

void InGameUIController::JudgeHit(PlayfieldTile* hit, TouchCover& touch, engine::Vec2 p) {
    State state = run_->CurrentGameState();
    if (state == State::Continue) {
        run_->StartGame();
        // Read again because StartGame may have changed the state, and the check below must see
        // the new one.
        state = run_->CurrentGameState();
    }
    if (!Moving(state) && state != State::Continue) return;
    const std::string name = Lower(hit->Name());
    if (Contains(name, "simple_")) {
        if (CanTouchNote(hit)) hit->Press(&touch);
    } else if (Contains(name, "multi_")) {
        if (CanTouchNote(hit)) {
            hit->Press(&touch);
            // Remembers which finger holds the long tile, so OnHoldTouch can fill it and
            // ResetTouch can release it.
            dicTouch[touch.fingerId] = hit;
            hit->OnShowUIWhenPress(p.y);
        }
    } else if (Contains(name, "bonus")) {
        // A bonus is pressed without regard to the tiles' order, and gets no touch because no
        // finger is tracked for it.
        hit->Press(nullptr);
    }
}

// Judges a touch by colliders, the tile layer first and the background only when no tile was hit.
// A touch on some tile's collider therefore does not reach the wrong-press check, even if that
// tile may not be pressed yet.
void InGameUIController::JudgeByPhysics(TouchCover& touch) {
    const engine::Camera* camera = noteCamera_.Get();
    // The touch through the camera as it draws now (a resized window included).
    const engine::Vec2 world = camera->ScreenToWorldPoint(touch.position);
    const auto tiles = engine::Physics2D::OverlapPoint(world, engine::Physics2D::LayerBit(TILE_LAYER));
    if (!tiles.empty()) {
        // The start tile sits on top of the tile a revive continues on: it takes the touch first.
        if (run_->CurrentGameState() != State::Playing)
            for (auto* c : tiles)
                if (Contains(Lower(c->GetGameObject().Name()), "start")) {
                    PressStartTile(&touch);
                    return;
                }
        std::vector<PlayfieldTile*> hits;
        for (auto* c : tiles)
            if (auto* note = c->GetGameObject().GetComponent<NoteSimple>()) hits.push_back(note);
        const engine::Vec2 p = GetRootPositionHit(touch);
        if (PlayfieldTile* hit = PickHit(hits, p)) JudgeHit(hit, touch, p);
        return;
    }
    const auto bg = engine::Physics2D::OverlapPoint(world, engine::Physics2D::LayerBit(BACKGROUND_LAYER));
    if (bg.empty()) return;
    const State state = run_->CurrentGameState();
    if (Moving(state)) {
        if (CheckGameOver(touch)) GameOverByPressWrong(touch);
    } else if (state == State::Continue) {
        run_->StartGame();
    }
}

PlayfieldTile* InGameUIController::PickHit(const std::vector<PlayfieldTile*>& hits, engine::Vec2 p) const {
    // Touch boxes are wider and taller than the tiles, so a press near a tile's edge often lies in a
    // neighbour's box too (the finished tile below, the next one above): the tile that may be pressed
    // now wins, then the one nearest to the point.
    auto distance = [p](const PlayfieldTile* t) {
        // Each part is 0 while the point is within the tile's span on that axis. A point 30 to the
        // left and 40 above gives 900 + 1600 = 2500; the square is enough to compare.
        const float dx = std::max({t->X() - p.x, 0.0f, p.x - (t->X() + TILE_WIDTH)});
        const float dy = std::max({t->Y() - p.y, 0.0f, p.y - (t->Y() + static_cast<float>(t->Height()))});
        return dx * dx + dy * dy;
    };
    PlayfieldTile* best = nullptr;
    bool bestAllowed = false;
    for (auto* t : hits) {
        const bool allowed = !t->IsBonus() && CanTouchNote(t);
        // The first hit is taken, a pressable one replaces one that is not, and among equals only
        // a strictly nearer one wins, so a tie keeps the earlier hit. Bonus tiles never count as
        // pressable, so a note whose turn it is beats them.
        if (!best || (allowed && !bestAllowed) || (allowed == bestAllowed && distance(t) < distance(best))) {
            best = t;
            bestAllowed = allowed;
        }
    }
    return best;
}

// Keeps presses in order. The first clickable tile may be pressed; if it is Dual, its neighbours
// in the list may be too, so a pair can be hit in either order. In a list of finished, Dual, Dual,
// simple, the first clickable index is 1: tile 2 is allowed as well, tile 3 is not.
bool InGameUIController::CanTouchNote(const PlayfieldTile* note) const {
    const int n = static_cast<int>(listNoteActive.size());
    int k = -1;
    for (int i = 0; i < n; ++i)
        if (listNoteActive[static_cast<std::size_t>(i)]->IsClickable()) {
            k = i;
            break;
        }
    if (k < 0) return false;
    // Answers null outside the list, so a Dual tile that stands alone has no neighbour to match.
    auto at = [&](int i) { return i >= 0 && i < n ? listNoteActive[static_cast<std::size_t>(i)] : nullptr; };
    if (at(k) == note) return true;
    if (at(k)->Data().subType != TileType::Dual) return false;
    if (k == 0) return at(1) == note;
    if (k == n - 1) return at(k - 1) == note;
    return at(k - 1) == note || at(k + 1) == note;
}

bool InGameUIController::CheckGameOver(const TouchCover& touch) const {
    const engine::Vec2 p = ScreenToField(touch.position);
    // A press no higher than the start tile's top does not end the run.
    if (p.y <= startY_ + START_TILE_HEIGHT) return false;
    const std::size_t rows = std::min<std::size_t>(listNoteActive.size(), WRONG_PRESS_ROWS);
    for (std::size_t i = 0; i < rows; ++i) {
        const auto* t = listNoteActive[i];
        // The first tile whose height spans the point decides: a press in its row but outside its
        // column is wrong. With the tile in column 1, a press at 2.5 * TILE_WIDTH ends the run. A
        // point in none of the checked rows is harmless.
        if (t->Y() <= p.y && p.y <= t->Y() + static_cast<float>(t->Height()))
            return !(t->X() <= p.x && p.x <= t->X() + TILE_WIDTH);
    }
    return false;
}

void InGameUIController::GameOverByPressWrong(const TouchCover& touch) {
    AchievementHelper::LogAchievement("totalMiss", 1);
    // The state changes before the routine starts, so the field no longer counts as moving while
    // it plays. Killing the earlier sequence leaves one game-over routine at a time.
    run_->ChangeStatusToGameOver();
    ReleaseHeldTiles();
    sequence_.Kill();
    sequence_ = tasks_->RunTask(RoutineGameOverByPressWrong(touch));
}

void InGameUIController::OnHoldTouch(const TouchCover& touch) {
    auto it = dicTouch.find(touch.fingerId);
    if (it == dicTouch.end()) return;
    // Only a moving run fills a held long tile: after its end or while paused nothing grows or pays.
    if (!run_ || !Moving(run_->CurrentGameState())) return;
    // Copied out because ResetTouch erases the map entry, while the tile is still used below.
    PlayfieldTile* tile = it->second;
    if (tile->IsMoveCompleted()) ResetTouch(touch);
    tile->OnKeepTouch();
    // Uses the distance the field moved in the last ProcessUpdate, so the fill keeps pace with the
    // scrolling.
    tile->IncreaseActiveHeight(cacheDeltaMove);
}

void InGameUIController::ReleaseHeldTiles() {
    for (auto& [finger, tile] : dicTouch) tile->OnKeepTouchEnd();
    dicTouch.clear();
}

void InGameUIController::ResetTouch(const TouchCover& touch) {
    // Copied first: touch may refer to the very dicTouchCover entry erased at the end.
    const int finger = touch.fingerId;
    auto it = dicTouch.find(finger);
    if (it != dicTouch.end()) {
        it->second->OnKeepTouchEnd();
        dicTouch.erase(it);
    }
    dicTouchCover.erase(finger);
}

void InGameUIController::ProcessUpdate(float speed) {
    if (!run_ || !Moving(run_->CurrentGameState())) return;
    const float before = cameraY_;
    // Smoothed frame time: a single slow frame does not move the field a third of a second at once.
    SetCameraY(cameraY_ + speed * engine::Time::SmoothDeltaTime());
    // Set before the loop below, which fills tiles by this frame's distance and not the last
    // one's.
    cacheDeltaMove = cameraY_ - before;
    for (auto* t : listNoteActive)
        if (t->IsActiveAuto()) t->IncreaseActiveHeight(cacheDeltaMove);

    const float b = GetBottomPosition();
    const bool autoPress = AutoPress();
    for (auto* t : listNoteActive) {
        if (t->GetFinish()) continue;
        // Tiles come bottom first, so the first unfinished one that has not been passed ends the
        // search.
        if (b <= t->GetTopHeightForPass()) break;
        if (!autoPress) {
            run_->ChangeStatusToGameOver();
            ReleaseHeldTiles();
            sequence_.Kill();
            sequence_ = tasks_->RunTask(RoutineGameOverByMissing(t));
            // Leaves before the recycling, with the missed tile still active for the routine to
            // show.
            return;
        }
        // In auto-play a tile passing the line is pressed instead of ending the run, with finger
        // 0's cover if there is one and null otherwise.
        auto cover = dicTouchCover.find(0);
        t->Press(cover != dicTouchCover.end() ? &cover->second : nullptr);
        if (t->IsLongNote()) t->OnShowUIWhenPress(0);
    }

    // Collected first and recycled after the loop, because Recycle erases from the list being
    // walked.
    std::vector<PlayfieldTile*> out;
    for (auto* t : listNoteActive) {
        if (!t->GetFinish()) continue;
        if (b <= t->GetTopHeightForReset()) break;
        out.push_back(t);
    }
    Recycle(out);
}

// Takes tiles out of play and asks for a new one for each. The tile leaves listNoteActive and
// dicTouch before it is pooled, because GenerateNextTile may take the same object straight back as
// a new note. The caller must have checked that there is a run.
void InGameUIController::Recycle(const std::vector<PlayfieldTile*>& tiles) {
    for (auto* t : tiles) {
        listNoteActive.erase(std::remove(listNoteActive.begin(), listNoteActive.end(), t),
                             listNoteActive.end());
        for (auto it = dicTouch.begin(); it != dicTouch.end();)
            it = it->second == t ? dicTouch.erase(it) : std::next(it);
        PushToPool(t);
        run_->GenerateNextTile();
    }
}

void InGameUIController::SetStartLoading(bool loading) {
    startPressable_ = !loading;
    if (startTile_) startTile_->SetLoading(loading);
}

void InGameUIController::ContinueStartTileOn(NoteSimple* note) {
    PlayfieldTile* tile = nullptr;
    if (note)
        for (auto* t : listNoteActive)
            if (t->AsNoteSimple() == note) tile = t;
    // Tiles that are not engine objects are found by the sequence's own record.
    if (!tile) tile = continueOn_;
    ContinueStartTileOnTile(tile);
}

void InGameUIController::ContinueStartTileOnTile(PlayfieldTile* tile) {
    continueOn_ = tile;
    if (tile) {
        startColumn_ = static_cast<int>(std::lround(tile->X() / TILE_WIDTH));
        // The start tile takes the row under the continued tile, as at a run's start, so it never
        // covers a tile (a long tile is taller than the start tile).
        startY_ = tile->Y() - START_TILE_HEIGHT;
        // Finished tiles still in that place go now, as they would a moment later while scrolling.
        const float x = static_cast<float>(startColumn_ * TILE_WIDTH);
        std::vector<PlayfieldTile*> covered;
        for (auto* t : listNoteActive)
            if (t != tile && t->GetFinish() && t->X() < x + TILE_WIDTH && x < t->X() + TILE_WIDTH &&
                t->Y() < startY_ + START_TILE_HEIGHT && startY_ < t->Y() + t->Height())
                covered.push_back(t);
        if (run_) Recycle(covered);
        // The start tile's bottom at the field bottom.
        camera_.Kill();
        // Tile heights are in field units and the camera offset in world units, hence the factor.
        // The running camera move was killed first, or its next frame would overwrite this place.
        SetCameraY(startY_ * WorldScale());
    }
    if (startTile_) {
        startTile_->ResetForNewGame();
        startTile_->SetLoading(false);
        startTile_->continueOnNote = tile ? tile->AsNoteSimple() : nullptr;
        if (auto* note = tile ? tile->AsNoteSimple() : nullptr) startTile_->MoveOnto(*note);
    }
    ShowStartTile(true, true);
}

PlayfieldTile* InGameUIController::GetLastNoteCanTouch() const {
    for (auto* t : listNoteActive)
        if (t->IsClickable()) return t;
    return nullptr;
}

void InGameUIController::PlayAutoGame() {
    LogManager::Log_InteractWithMenu("listen auto play", "none", 0);
    Nuvo::Utils::AnalyticsHelper::LogClickItem("Auto Play");
    ShowStartTile(false, false);
    if (!run_) return;
    run_->SetListenThisSong();
    run_->StartGame();
}

void InGameUIController::SetNoteCamera(engine::Camera* camera) {
    noteCamera_ = camera;
    if (noteTouchEffect_) noteTouchEffect_->noteCamera = camera;
    // The camera's place at this moment becomes the origin the scroll offset is added to, so it
    // must be handed over at rest, not already scrolled.
    if (camera) cameraOrigin_ = camera->GetGameObject().LocalPosition();
    SetCameraY(cameraY_);
}

void InGameUIController::SetCameraY(float y) {
    // Kept even without a camera, so the scroll position goes on being tracked.
    cameraY_ = y;
    if (auto* camera = noteCamera_.Get())
        camera->GetGameObject().SetLocalPosition({cameraOrigin_.x, cameraOrigin_.y + y, cameraOrigin_.z});
}

void InGameUIController::OnlineGameOver() {
    using namespace Nuvo::Utils::MessageBus;
    MessageBus::Annouce(std::make_shared<Message>(MessageBusType::OnMeDieOnline));
    // Ends the run at once, without the waits, the camera's return or the continue tile of the
    // other two endings.
    if (run_) run_->ChangeStatusToGameOver();
}

void InGameUIController::PlayNote(int note) {
    if (playPianoNote) playPianoNote(note);
}

void InGameUIController::GenerateNoteDie(const TouchCover& touch) {
    const engine::Vec2 p = ScreenToField(touch.position);
    const PlayfieldTile* row = nullptr;
    for (auto* t : listNoteActive)
        if (t->Y() <= p.y && p.y <= t->Y() + static_cast<float>(t->Height())) row = t;
    if (!row) return;
    // Snaps the press to its column's left edge: 2.5 * TILE_WIDTH gives 2 * TILE_WIDTH. The height
    // and y come from the tile in that row; where several span the point, the last one counts.
    const float x = static_cast<float>(TILE_WIDTH) * std::trunc(p.x / TILE_WIDTH);
    if (onNoteDie) onNoteDie(x, row->Y(), row->Height());
}

engine::Routine InGameUIController::MoveCamera(float from, float to, float seconds) {
    float t = 0;
    while (t < seconds) {
        co_await engine::NextFrame{};
        t += engine::Time::DeltaTime();
        const float k = std::min(t / seconds, 1.0f);
        // Starts fast and slows towards the end: halfway through the time k is 0.5 and the camera
        // has covered 1 - 0.25 = 0.75 of the way. A duration of 0 skips the loop and jumps to the
        // end.
        SetCameraY(from + (to - from) * (1 - (1 - k) * (1 - k)));
    }
    SetCameraY(to);
}

void InGameUIController::MoveCameraTo(float target, float seconds) {
    // Stops a move still running, so two do not set the camera in turn; the new one starts from
    // where it stands.
    camera_.Kill();
    camera_ = tasks_->RunTask(MoveCamera(cameraY_, target, seconds));
}

engine::Routine InGameUIController::EffectDieByMissing(PlayfieldTile* tile) {
    // Eight steps of 0.1 s, shown on even and hidden on odd ones. It ends on a hidden step, so the
    // tile is shown again afterwards.
    for (int step = 0; step < 8; ++step) {
        tile->SetVisible(step % 2 == 0);
        co_await engine::Seconds{0.1f};
    }
    tile->SetVisible(true);
}

engine::Routine InGameUIController::RoutineGameOverByMissing(PlayfieldTile* tile) {
    PlayNote(PIANO_NOTE_GAME_OVER);
    co_await engine::Seconds{0.4f};
    // The missed tile's bottom comes back to the field bottom.
    MoveCameraTo(tile->Y() * WorldScale(), 0.5f);
    co_await engine::Seconds{0.4f};
    blink_.Kill();
    blink_ = tasks_->RunTask(EffectDieByMissing(tile));
    co_await engine::Seconds{0.5f};
    tile->ResetClickable();
    // Set before the event, so whoever handles it can already continue on this tile. continueOn_
    // keeps the tile itself, while the run keeps only its NoteSimple.
    continueOn_ = tile;
    run_->SetContinueOnNote(tile);
    run_->ProcessGameOverEvent();
}

// Takes the touch by value because the routine outlives the call, and the cover it came from is
// erased when the finger lifts.
engine::Routine InGameUIController::RoutineGameOverByPressWrong(TouchCover touch) {
    GenerateNoteDie(touch);
    PlayNote(PIANO_NOTE_GAME_OVER);
    co_await engine::Seconds{0.4f};
    std::size_t stop = 0;
    // Finds the first tile still waiting to be pressed, or index 0 if there is none, and brings
    // its bottom back to the field's bottom. With a single active tile the camera stays where it
    // is.
    if (listNoteActive.size() > 1) {
        for (std::size_t i = 0; i < listNoteActive.size(); ++i)
            if (listNoteActive[i]->IsClickable()) {
                stop = i;
                break;
            }
        MoveCameraTo(listNoteActive[stop]->Y() * WorldScale(), 0.5f);
        listNoteActive[stop]->ResetClickable();
    }
    co_await engine::Seconds{0.8f};
    // The index is checked again because the list may have changed during the wait. An empty list
    // gives null, which clears the continue note.
    PlayfieldTile* tile = stop < listNoteActive.size() ? listNoteActive[stop] : nullptr;
    continueOn_ = tile;
    run_->SetContinueOnNote(tile);
    run_->ProcessGameOverEvent();
}

}  // namespace Nuvo::Keyrun
