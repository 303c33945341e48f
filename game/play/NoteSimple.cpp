/*
 * Places a tap tile under lineRoot, sizes its touch box from the run's speed and takes one press
 * for it. Setup makes a normal tile opaque and pressable; Press clears isClickable, so further
 * presses stop there until the flag is set again. Reporting the score when the tile leaves the
 * scene is a separate step, done once and then blocked by isSyncToServer until Reset. Without a
 * field or run the tile still works, at speed ratio 1.
 */
#include "game/play/NoteSimple.h"

#include <algorithm>
#include <cmath>

#include "game/play/Counter.h"
#include "game/play/GameConsts.h"
#include "game/play/InGameUIController.h"
#include "game/play/PlayfieldRun.h"
#include "game/play/RunPlayfield.h"
#include "game/player/AchievementHelper.h"

using namespace Nuvo::Keyrun;

PlayfieldRun* NoteSimple::Run() const {
    return field ? field->Run() : nullptr;
}

float NoteSimple::SpeedRatio() const {
    auto* run = Run();
    return run ? run->SpeedRatio() : 1.0f;
}

bool NoteSimple::AutoPressing() const {
    return GameConsts::isPlayAuto || (field && field->AutoPressing());
}

// Scales each part's stored base alpha, not its current one, so repeated calls do not compound: a
// part with base 0.5 goes to 0.05 at alpha 0.1 and back to 0.5 at alpha 1.
void NoteSimple::SetAlpha(float alpha) {
    alpha_ = alpha;
    for (auto& [part, base] : look_)
        if (part) part->SetAlpha(base * alpha);
}

void NoteSimple::StopFade() {
    fade_.Kill();
}

void NoteSimple::FadeTo(float alpha, float seconds) {
    // Two running fades would both write the alpha, so the old one ends first. The new one starts
    // from the alpha reached so far.
    fade_.Kill();
    fade_ = ui::Tween::To([this] { return alpha_; }, [this](float a) { SetAlpha(a); }, alpha, seconds)
                .SetEase(ui::Ease::Linear)
                .SetLink(engine::Ref<engine::GameObject>(&GetGameObject()));
}

void NoteSimple::Place(const TileData& record, float y, int index, int column) {
    // A bonus tile keeps its own record and index; only its position and column change.
    if (!isBonus) {
        data = record;
        tileIndex = index;
    }
    indexColumn = column;
    auto& object = GetGameObject();
    if (lineRoot) object.SetParent(lineRoot, false);
    object.SetLocalScale({1, 1, 1});
    object.SetLocalPosition({static_cast<float>(column * RunPlayfield::TILE_WIDTH), y + RunPlayfield::FIX_START_HEIGHT, 0});
    if (!box) box = object.GetComponent<engine::BoxCollider2D>();
}

void NoteSimple::SizeCollider(float base, float extra) {
    const float r = SpeedRatio();
    float a = 0;
    float width = BASE_COLLIDER_WIDTH;
    if (r > 0) {
        // Below ratio 1 the speed share is negative: at r = 0.5 with extra 200, a = -120 + 200 =
        // 80, which gives a box 161 wide and 560 high for base 480.
        a = std::min((r - 1) * 240.0f, 240.0f) + extra;
        width = r < MAX_COLLIDER_EXPAND ? r * BASE_COLLIDER_WIDTH : BASE_COLLIDER_WIDTH * MAX_COLLIDER_EXPAND;
    }
    if (box) {
        box->SetSize({width, a + base});
        box->SetOffset({colliderOffset.x, a * 0.25f + colliderOffset.y});
    }
}

void NoteSimple::Setup(const TileData& record, float, float y, float, int index, int column, int) {
    Place(record, y, index, column);
    // Checks the stored record, which for a bonus tile is its own and not the one passed in. Other
    // types are placed but keep their touch box and flags.
    if (data.type != TileType::Normal) return;
    SizeCollider(BASE_COLLIDER_HEIGHT, 200);
    height = TAP_HEIGHT;
    isClickable = true;
    isFinish = false;
    // Must come before the alpha is set: a fade left from the last press would pull the tile back
    // down to 0.1.
    StopFade();
    SetAlpha(1);
    SetVisible(true);
}

void NoteSimple::SetupInPool(engine::GameObject* root) {
    poolRoot = root;
    Reset();
}

void NoteSimple::Reset() {
    auto& object = GetGameObject();
    if (poolRoot) object.SetParent(poolRoot, false);
    object.SetLocalScale({1, 1, 1});
    object.SetLocalPosition({0, 0, 0});
    isFinish = false;
    isClickable = true;
    isSyncToServer = false;
}

bool NoteSimple::OnField() const {
    return lineRoot && GetGameObject().Parent() == lineRoot;
}

void NoteSimple::CloneFromNote(const NoteSimple& note) {
    colliderOffset = note.colliderOffset;
    isLongNote = note.isLongNote;
    isBonus = note.isBonus;
    if (!box) box = GetGameObject().GetComponent<engine::BoxCollider2D>();
    if (box && note.box) {
        box->SetSize(note.box->Size());
        box->SetOffset(note.box->Offset());
    }
}

bool NoteSimple::HitTest(float x, float y) const {
    if (!box || !OnField() || !GetGameObject().ActiveInHierarchy()) return false;
    // Works in lineRoot's space, edges included. A tile at (272, 1000) with the box for ratio 1
    // has its centre at (408, 1290) and takes x from 247 to 569 and y from 950 to 1630.
    const engine::Vec2 c{X() + box->Offset().x, Y() + box->Offset().y};
    const engine::Vec2 s = box->Size();
    return std::fabs(x - c.x) <= s.x * 0.5f && std::fabs(y - c.y) <= s.y * 0.5f;
}

float NoteSimple::GetTopHeightForPass() const {
    if (AutoPressing()) return Y() - 200;
    return Y() + GetDistanceAcceptPass();
}

void NoteSimple::SetVisible(bool visible) {
    if (view) view->SetActive(visible);
}

void NoteSimple::PlayPianoNotes() {
    if (field && field->playTileNotes) field->playTileNotes(data, SpeedRatio());
}

void NoteSimple::SetOnCompleteOutScene() {
    if (isSyncToServer) return;
    Counter::AddNote(std::to_string(tileIndex), data.score);
    isSyncToServer = true;
}

void NoteSimple::Press(TouchCover* touch) {
    // Stored before the check, so a tile that was already pressed still gets the latest touch.
    if (touch) touchCover = *touch;
    if (!isClickable) return;
    // Both flags change before the notes and the run are called, so a nested press on this tile
    // would stop at the check above.
    isClickable = false;
    isFinish = true;
    PlayPianoNotes();
    if (auto* run = Run()) {
        run->IncreaseAndShowScore(1);
        run->TileFinished();
    }
    AchievementHelper::LogAchievement("totalNoteHit", 1);
    EffectWhenFinish();
}

void NoteSimple::EffectWhenFinish() {
    FadeTo(FADE_ALPHA, FADE_SECONDS);
}
