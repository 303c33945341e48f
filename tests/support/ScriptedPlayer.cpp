/*
 * Plays the game from a test by injecting touches and stepping frames. The search methods read
 * tiles from the field controller and work in field units; FieldToScreen turns a candidate into
 * pixels and OnScreen accepts or rejects it. The press methods take such a point, put a finger
 * down, run frames through TestLoop and lift it again. When no point qualifies they inject nothing
 * and report failure. Frames advance only through these calls, so tile positions should be read
 * again after any wait.
 */
#include "tests/support/ScriptedPlayer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/engine/TestLoop.h"

namespace testsupport {

using Nuvo::Keyrun::InGameUIController;
using Nuvo::Keyrun::RunPlayfield;

namespace {

constexpr float COLUMN = static_cast<float>(RunPlayfield::TILE_WIDTH);
constexpr float START_HEIGHT = static_cast<float>(InGameUIController::START_TILE_HEIGHT);

// Shared by the search and count methods below, so they agree on which tiles are still to be
// pressed. The null check lets them pass list entries without testing them first.
bool Pending(const Nuvo::Keyrun::PlayfieldTile* t) {
    return t && !t->IsBonus() && !t->GetFinish() && t->IsClickable();
}

// Heights inside [low, high] ordered by their distance from `preferred`, every `step` units.
std::vector<float> HeightsAround(float preferred, float low, float high, float step) {
    std::vector<float> out;
    if (high < low) return out;
    preferred = std::clamp(preferred, low, high);
    out.push_back(preferred);
    // For 50 in [0, 100] with step 40 this gives 50, 10, 90: the lower height comes first at equal
    // distance, and the loop ends once both sides are out of range. The step must be positive, or
    // the loop would not end.
    for (float d = step; preferred - d >= low || preferred + d <= high; d += step) {
        if (preferred - d >= low) out.push_back(preferred - d);
        if (preferred + d <= high) out.push_back(preferred + d);
    }
    return out;
}

}  // namespace

ScriptedPlayer::ScriptedPlayer(InGameUIController& field, engine::Vec2 screenPixels,
                               Nuvo::Keyrun::KeyrunGamePlay* game)
    : field_(field), screen_(screenPixels), game_(game) {}

engine::Vec2 ScriptedPlayer::FieldToScreen(engine::Vec2 p) const {
    // One scale, taken from the width, serves both axes. If the field were 1000 units wide on a
    // 500 pixel screen, a point 300 units above the field's bottom would land at y = 150.
    const float unitsPerPixel = InGameUIController::FIELD_WIDTH / screen_.x;
    return {p.x / unitsPerPixel, (p.y - field_.GetBottomPosition()) / unitsPerPixel};
}

bool ScriptedPlayer::OnScreen(engine::Vec2 s) const {
    // Where the field is: the screen, or its part under a HUD band.
    const engine::Rect area = field_.FieldRectOnScreen();
    return s.x >= area.x + EDGE_MARGIN && s.x <= area.x + area.w - EDGE_MARGIN && s.y >= area.y + EDGE_MARGIN &&
           s.y <= area.y + area.h - EDGE_MARGIN;
}

float ScriptedPlayer::HeightAboveBottom(const Tile& tile) const {
    return tile.Y() - field_.GetBottomPosition();
}

float ScriptedPlayer::VisibleHeight() const {
    // The same scale as in FieldToScreen, applied the other way: pixels of the field's area to
    // field units.
    return field_.FieldRectOnScreen().h * InGameUIController::FIELD_WIDTH / screen_.x;
}

ScriptedPlayer::Tile* ScriptedPlayer::NextTile() const { return PendingTile(0); }

ScriptedPlayer::Tile* ScriptedPlayer::PendingTile(int index) const {
    for (auto* t : field_.ActiveTiles())
        if (Pending(t) && index-- == 0) return t;
    return nullptr;
}

ScriptedPlayer::Tile* ScriptedPlayer::NextLongTile() const {
    for (auto* t : field_.ActiveTiles())
        if (Pending(t) && t->IsLongNote()) return t;
    return nullptr;
}

int ScriptedPlayer::PendingCount() const {
    return static_cast<int>(std::count_if(field_.ActiveTiles().begin(), field_.ActiveTiles().end(), Pending));
}

// Looks at every active tile, pending or not, and then at the bonus tiles, using their touch boxes
// and not their drawn size.
ScriptedPlayer::Tile* ScriptedPlayer::FirstHit(engine::Vec2 p) const {
    for (auto* t : field_.ActiveTiles())
        if (t->HitTest(p.x, p.y)) return t;
    for (auto* t : field_.BonusTiles())
        if (t->HitTest(p.x, p.y)) return t;
    return nullptr;
}

bool ScriptedPlayer::StartTileAt(engine::Vec2 p) const {
    if (!field_.StartTileShown()) return false;
    const float x = static_cast<float>(field_.StartColumn()) * COLUMN;
    const float y = field_.StartTileY();
    return p.x >= x && p.x <= x + COLUMN && p.y >= y && p.y <= y + START_HEIGHT;
}

std::optional<engine::Vec2> ScriptedPlayer::StartPoint() const {
    if (!field_.StartTileShown()) return std::nullopt;
    const float x = static_cast<float>(field_.StartColumn()) * COLUMN + COLUMN * 0.5f;
    const float y = field_.StartTileY();
    // Tries the tile's middle first, then moves out in steps of 40 while staying 20 units clear of
    // its top and bottom. A tile that is partly off screen can thus still be pressed on its
    // visible part.
    for (float h : HeightsAround(y + START_HEIGHT * 0.5f, y + 20, y + START_HEIGHT - 20, 40)) {
        const engine::Vec2 s = FieldToScreen({x, h});
        if (OnScreen(s)) return s;
    }
    return std::nullopt;
}

std::optional<engine::Vec2> ScriptedPlayer::TouchPoint(const Tile& tile) const {
    // Where a player aims: the tile's drawn body (its lower part for a long tile, where a hold starts),
    // near the middle of what the screen shows of it, whatever other tiles' touch boxes lie there.
    const float height = static_cast<float>(tile.Height());
    // A tile lower than START_HEIGHT is aimed at in its middle. One three times that height is
    // aimed at half a START_HEIGHT above its base, where a hold has to begin.
    const float preferred = tile.Y() + std::min(START_HEIGHT * 0.5f, height * 0.5f);
    const float xs[] = {tile.X() + COLUMN * 0.5f, tile.X() + COLUMN * 0.3f, tile.X() + COLUMN * 0.7f};
    // All three x positions are tried at one height before the next height. A tile lower than
    // twice BODY_MARGIN yields no heights, so the result is empty.
    for (float h : HeightsAround(preferred, tile.Y() + BODY_MARGIN, tile.Y() + height - BODY_MARGIN, 20)) {
        for (float x : xs) {
            const engine::Vec2 p{x, h};
            // The start tile may lie over this one, and a touch there would land on both.
            if (StartTileAt(p)) continue;
            const engine::Vec2 s = FieldToScreen(p);
            if (OnScreen(s)) return s;
        }
    }
    return std::nullopt;
}

// Unlike TouchPoint this does not check the screen, so the point may lie outside it. Fractions run
// from the tile's left and lower edges and are clamped, so {0.5, 2} means the middle of the upper
// edge.
engine::Vec2 ScriptedPlayer::BodyPoint(const Tile& tile, engine::Vec2 fraction) const {
    const float height = static_cast<float>(tile.Height());
    return FieldToScreen({tile.X() + std::clamp(fraction.x, 0.0f, 1.0f) * COLUMN,
                          tile.Y() + std::clamp(fraction.y, 0.0f, 1.0f) * height});
}

std::optional<engine::Vec2> ScriptedPlayer::WrongColumnPoint() const {
    const Tile* next = NextTile();
    if (!next) return std::nullopt;
    // Rounded, not truncated, so an X a hair below a column's edge still gives that column.
    const int column = static_cast<int>(std::lround(next->X() / COLUMN));
    const float height = static_cast<float>(next->Height());
    for (float h : HeightsAround(next->Y() + height * 0.5f, next->Y() + 1, next->Y() + height - 1, 20)) {
        for (int c = 0; c < Nuvo::Keyrun::KeyrunGamePlay::TILE_COLUMN; ++c) {
            if (c == column) continue;
            const engine::Vec2 p{static_cast<float>(c) * COLUMN + COLUMN * 0.5f, h};
            // The point must miss every touch box, since boxes can reach beyond a tile's own
            // column.
            if (FirstHit(p) || StartTileAt(p)) continue;
            const engine::Vec2 s = FieldToScreen(p);
            if (!OnScreen(s)) continue;
            Nuvo::Keyrun::TouchCover cover;
            cover.position = s;
            cover.phase = engine::TouchPhase::Began;
            // The field itself has the last word: a point is returned only if a touch beginning
            // there would count as a wrong press.
            if (field_.CheckGameOver(cover)) return s;
        }
    }
    return std::nullopt;
}

int ScriptedPlayer::TakeFinger() {
    int finger = 1;
    while (fingersDown_.count(finger)) ++finger;
    fingersDown_.insert(finger);
    return finger;
}

// The caller must pass the returned id to Up, or it stays taken. The callback runs before the
// injection, so an observer hears of the touch before the game can react to it.
int ScriptedPlayer::Down(engine::Vec2 s) {
    const int finger = TakeFinger();
    if (onInject) onInject(finger, engine::TouchPhase::Began, s);
    engine::Input::InjectTouchBegin(finger, s);
    // Has the touch handled right away instead of in the next frame.
    if (judgeOnArrival_) engine::Input::PollBetweenFrames();
    return finger;
}

void ScriptedPlayer::Move(int finger, engine::Vec2 s) {
    if (onInject) onInject(finger, engine::TouchPhase::Moved, s);
    engine::Input::InjectTouchMove(finger, s);
}

void ScriptedPlayer::Up(int finger, engine::Vec2 s) {
    if (onInject) onInject(finger, engine::TouchPhase::Ended, s);
    engine::Input::InjectTouchEnd(finger, s);
    fingersDown_.erase(finger);
}

void ScriptedPlayer::TapAt(engine::Vec2 s) {
    const int finger = Down(s);
    // The frame in between keeps the begin and the end of the touch from arriving together; the
    // one after Up lets the game handle the release before the caller looks at the result.
    Frames(1);
    Up(finger, s);
    Frames(1);
}

void ScriptedPlayer::Frames(int frames) { engine::TestLoop::RunFrames(frames); }

void ScriptedPlayer::Seconds(double seconds) { engine::TestLoop::RunFor(seconds); }

bool ScriptedPlayer::WaitUntil(const std::function<bool()>& done, int maxFrames) {
    return engine::TestLoop::RunUntil(done, maxFrames);
}

bool ScriptedPlayer::WaitTileAt(const Tile& tile, float height, int maxFrames) {
    // The tile is read again at each check, so it must stay alive for the whole wait.
    return WaitUntil([&] { return HeightAboveBottom(tile) <= height; }, maxFrames);
}

ScriptedPlayer::State ScriptedPlayer::CurrentState() const {
    return game_ ? game_->CurrentGameState() : State::Invalid;
}

bool ScriptedPlayer::WaitForState(State state, int maxFrames) {
    // Without a game CurrentState is Invalid, so waiting for Invalid would otherwise seem to
    // succeed.
    if (!game_) return false;
    return WaitUntil([&] { return CurrentState() == state; }, maxFrames);
}

bool ScriptedPlayer::WaitStateChange(State from, int maxFrames) {
    if (!game_) return false;
    return WaitUntil([&] { return CurrentState() != from; }, maxFrames);
}

bool ScriptedPlayer::WaitStartPressable(int maxFrames) {
    return WaitUntil([&] { return field_.StartTileShown() && field_.StartTilePressable(); }, maxFrames);
}

bool ScriptedPlayer::TapStart() {
    const auto s = StartPoint();
    if (!s) return false;
    TapAt(*s);
    return true;
}

bool ScriptedPlayer::Tap(const Tile& tile) {
    const auto s = TouchPoint(tile);
    if (!s) return false;
    TapAt(*s);
    return true;
}

ScriptedPlayer::Tile* ScriptedPlayer::PressNextAt(float height, int maxFrames) {
    // The tile is chosen once, before the wait, and stays the target even if another becomes the
    // first pending one meanwhile.
    Tile* tile = NextTile();
    if (!tile || !WaitTileAt(*tile, height, maxFrames)) return nullptr;
    // A long tile must be held until filled, while for a short one success means only that a touch
    // was injected. maxFrames applies to the wait and to the hold separately.
    if (tile->IsLongNote() ? !HoldToTop(*tile, maxFrames) : !Tap(*tile)) return nullptr;
    return tile;
}

bool ScriptedPlayer::HoldToTop(const Tile& tile, int maxFrames) {
    const auto s = TouchPoint(tile);
    if (!s) return false;
    const int finger = Down(*s);
    Frames(1);
    // The finger stays at one screen point while the tile moves past. It is lifted even when the
    // wait times out, so a failed hold leaves no finger down.
    const bool filled = WaitUntil([&] { return tile.IsMoveCompleted(); }, maxFrames);
    Up(finger, *s);
    Frames(1);
    return filled;
}

bool ScriptedPlayer::HoldFor(const Tile& tile, int frames) {
    const auto s = TouchPoint(tile);
    if (!s) return false;
    const int finger = Down(*s);
    // At least one frame passes, so a count of 0 still gives a touch with separate begin and end
    // frames.
    Frames(std::max(frames, 1));
    Up(finger, *s);
    Frames(1);
    return true;
}

bool ScriptedPlayer::TapWrongColumn() {
    const auto s = WrongColumnPoint();
    if (!s) return false;
    TapAt(*s);
    return true;
}

int ScriptedPlayer::PlayUntil(const std::function<bool()>& done, int maxTiles, float height) {
    int pressed = 0;
    while (pressed < maxTiles && !done()) {
        Tile* tile = PressNextAt(height);
        // Tap cannot tell whether the game accepted the touch, so the tile's finish flag decides.
        // If the third press fails, the result is 2 and no further tile is tried.
        if (!tile || !tile->GetFinish()) break;
        ++pressed;
    }
    return pressed;
}

}  // namespace testsupport
