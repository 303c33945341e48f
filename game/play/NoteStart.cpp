/*
 * Turns the first touch into a running game and shows the start tile in its loading, ready and
 * revive states. Press starts the run, hides the tile and logs the song, then hands the touch to
 * continueOnNote or, without one, plays a single note. MoveOnto and PlaceAtStart put the tile in
 * its two possible places and set the matching touch box. Loading blocks presses through
 * isClickable, the same flag a press clears.
 */
#include "game/play/NoteStart.h"

#include <cmath>

#include "game/play/InGameUIController.h"
#include "game/play/KeyrunGamePlay.h"
#include "game/play/LevelDataModel.h"
#include "game/play/PlayfieldRun.h"
#include "game/play/RunPlayfield.h"
#include "game/telemetry/AnalyticsHelper.h"
#include "platform/engine/Drawable.h"
#include "platform/engine/Time.h"

using namespace Nuvo::Keyrun;

void NoteStart::Press(TouchCover* touch) {
    if (!isClickable) return;
    // The run starts before continueOnNote is pressed below, because that press may score on the
    // run.
    if (auto* run = Run()) run->StartGame();
    isClickable = false;
    GetGameObject().SetActive(false);
    std::string song;
    if (auto* game = field ? field->Gameplay() : nullptr)
        if (const auto& level = game->CachedLevelData(); level && level->songData) song = level->songData->name;
    // Logged even when no level or song data is cached; the name is then empty.
    Nuvo::Utils::AnalyticsHelper::LogSongstart(song);
    if (continueOnNote) {
        continueOnNote->Press(touch);
        // A long tile pressed through the start tile starts its hold display at the touch.
        if (continueOnNote->IsLongNote() && field && touch) {
            field->CacheTouchForNote(*touch, continueOnNote);
            continueOnNote->OnShowUIWhenPress(field->GetRootPositionHit(*touch).y);
        }
    } else if (field) {
        field->PlayPianoNote(MIDDLE_C_NOTE_ID);
    }
}

// Undoes what Press did, including the hidden object. It sets isClickable whatever the loading
// state, so SetLoading(true) has to come after it to keep the tile locked.
void NoteStart::ResetForNewGame() {
    GetGameObject().SetActive(true);
    StopFade();
    SetAlpha(1);
    isClickable = true;
    isFinish = false;
}

void NoteStart::SetLoading(bool show) {
    loading_ = show;
    isClickable = !show;
    if (textStart) textStart->SetActive(!show);
    if (loadingAnimation) loadingAnimation->SetActive(show);
}

void NoteStart::MoveOnto(NoteSimple& note) {
    CloneFromNote(note);
    auto& object = GetGameObject();
    if (lineRoot) object.SetParent(lineRoot, false);
    object.SetLocalScale({1, 1, 1});
    // In the row under the tile, as the playfield places it after a revive.
    object.SetLocalPosition({note.X(), note.Y() - TAP_HEIGHT, 0});
    indexColumn = note.indexColumn;
    // CloneFromNote has just copied this flag from the other tile. The start tile itself is never
    // held; Press asks continueOnNote for its own kind.
    isLongNote = false;
}

void NoteStart::PlaceAtStart(int column) {
    auto& object = GetGameObject();
    if (lineRoot) object.SetParent(lineRoot, false);
    object.SetLocalScale({1, 1, 1});
    object.SetLocalPosition({static_cast<float>(column * RunPlayfield::TILE_WIDTH), 0, 0});
    indexColumn = column;
    // Replaces the box a former MoveOnto may have copied: 272 x 480 around (136, 240), exactly one
    // column wide.
    colliderOffset = {RunPlayfield::TILE_WIDTH * 0.5f, TAP_HEIGHT * 0.5f};
    if (!box) box = object.GetComponent<engine::BoxCollider2D>();
    if (box) {
        box->SetSize({static_cast<float>(RunPlayfield::TILE_WIDTH), static_cast<float>(TAP_HEIGHT)});
        box->SetOffset(colliderOffset);
    }
}

void NoteStart::Update() {
    if (!loading_ || !loadingAnimation) return;
    // The spinner: its dots brighten one after another.
    spin_ += engine::Time::DeltaTime();
    const auto& dots = loadingAnimation->Children();
    const int n = static_cast<int>(dots.size());
    for (int i = 0; i < n; ++i) {
        auto* d = dots[static_cast<std::size_t>(i)]->GetComponent<engine::Drawable>();
        if (!d) continue;
        // Each dot trails the one before it by 1/n of a 0.8 s cycle. With four dots at spin_ = 0,
        // dot 0 has phase 0 and alpha 1, dot 1 has phase 0.75 and alpha 0.4375. The added 10 keeps
        // the value positive, since fmod keeps the sign of its first argument.
        const float phase = std::fmod(spin_ * 1.25f - static_cast<float>(i) / static_cast<float>(n) + 10.0f, 1.0f);
        d->SetAlpha(0.25f + 0.75f * (1 - phase));
    }
}
