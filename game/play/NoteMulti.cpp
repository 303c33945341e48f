/*
 * Runs a long tile from press to completed hold. Setup restores the resting look and state, Press
 * pays the first point and starts the glow, and OnShowUIWhenPress gives the fill its starting
 * height. IncreaseActiveHeight then adds camera movement until the fill reaches the tile's height
 * and OnReleaseTouch pays the rest. isMoveComplete marks that end and keeps it from happening
 * twice; Update drives the growth only for tiles that play by themselves.
 */
#include "game/play/NoteMulti.h"

#include <algorithm>
#include <cmath>

#include "game/play/GameConsts.h"
#include "game/play/InGameUIController.h"
#include "game/play/NoteTouchEffectManagement.h"
#include "game/play/NumericSprite.h"
#include "game/play/PlayfieldRun.h"
#include "game/player/AchievementHelper.h"
#include "platform/engine/ShapeRenderer.h"
#include "platform/engine/SpriteRenderer.h"

using namespace Nuvo::Keyrun;

namespace {

// Used as a divisor, so a scale that is not positive counts as 1.
float FieldScale() {
    return InGameUIController::scale > 0 ? InGameUIController::scale : 1.0f;
}

// The camera's movement (world units) to playfield units.
float WorldToField(float worldY) {
    const float w = InGameUIController::WorldScale();
    return w > 0 ? worldY / w : worldY;
}

// Sets the height of a drawn part (shape or sprite) standing on its object's position.
void SetPartHeight(engine::Drawable* part, float h) {
    if (auto* shape = dynamic_cast<engine::ShapeRenderer*>(part)) {
        shape->SetSize({shape->Size().x, h});
    } else if (auto* sprite = dynamic_cast<engine::SpriteRenderer*>(part)) {
        sprite->SetSize(engine::Vec2{sprite->Size().x, h});
    }
}

}  // namespace

std::map<int, std::string>& NoteMulti::ListScoreText() {
    static std::map<int, std::string> texts;
    return texts;
}

// The returned reference stays valid while other scores are added, since map entries do not move.
const std::string& NoteMulti::GetScoreText(int score) {
    auto& texts = ListScoreText();
    auto it = texts.find(score);
    if (it == texts.end()) it = texts.emplace(score, "+" + std::to_string(score)).first;
    return it->second;
}

void NoteMulti::Setup(const TileData& record, float, float y, float, int index, int column, int h) {
    Place(record, y, index, column);
    if (lbScoreLabel) {
        lbScoreLabel->SetText(GetScoreText(data.score));
        lbScoreLabel->SetColor(lbScoreLabel->GetColor().WithAlpha(1));
        lbScoreLabel->GetGameObject().SetActive(false);
    }
    // At least 1, so a zero or negative height cannot make the tile complete with no fill at all.
    height = std::max(h, 1);
    SizeCollider(LONG_COLLIDER_HEIGHT, 100);
    if (sprite) SetPartHeight(sprite, static_cast<float>(height) - 8);
    if (bgSprite) SetPartHeight(bgSprite, static_cast<float>(height) - 40);
    if (topHighlight) {
        const engine::Vec3 at = topHighlight->LocalPosition();
        topHighlight->SetLocalPosition({at.x, static_cast<float>(height) - TOP_HIGHLIGHT_DROP, at.z});
    }
    if (lbScoreLabel) lbScoreLabel->GetGameObject().SetLocalPosition({40, static_cast<float>(height), 0});
    playData = LongNotePlayedData{};
    playData.timeStampBeginTouch = 0;
    playData.noteDataPlayedIndex = -1;
    if (objActive) objActive->SetActive(false);
    if (headSprite) {
        headSprite->SetColor(spriteHead[0]);
        auto& head = headSprite->GetGameObject();
        head.SetLocalPosition({head.LocalPosition().x, HEAD_REST_Y, 0});
    }
    cacheYHeight = 0;
    isClickable = true;
    isFinish = false;
    isMoveComplete = false;
    isActiveAuto = false;
    // Running fades are stopped before the alpha is restored, or they would go on dimming the
    // fresh tile.
    StopFade();
    labelFade_.Kill();
    StopBlink();
    SetAlpha(1);
    SetVisible(true);
    if (bgSprite) bgSprite->SetEnabled(true);
    if (sprite) sprite->SetColor(sprite->GetColor());
}

void NoteMulti::Press(TouchCover* touch) {
    if (touch) touchCover = *touch;
    if (!isClickable) return;
    // Cleared first, so the point, the sound and the hit count happen once per Setup.
    isClickable = false;
    isFinish = true;
    isMoveComplete = false;
    if (touch && field) field->CacheTouchForNote(*touch, this);
    PlayPianoNotes();
    if (auto* run = Run()) {
        run->IncreaseAndShowScore(1);
        run->TileFinished();
    }
    AchievementHelper::LogAchievement("totalNoteHit", 1);
    if (AutoPressing()) isActiveAuto = true;
    // Growth counts from the camera's position at the press, not from scrolling before it.
    if (field) lastCameraY_ = field->CameraY();
    if (blinkEffect) {
        blinkEffect->SetActive(true);
        auto* glow = blinkEffect->GetComponent<engine::Drawable>();
        if (glow) {
            blink_.Kill();
            glow->SetAlpha(0.15f);
            // The glow swings between 0.15 and 0.45, 0.3 s each way, until StopBlink kills it. The
            // link ties the tween to the glow's object, whose drawable the lambdas hold by plain
            // pointer.
            blink_ = ui::Tween::To([glow] { return glow->GetAlpha(); }, [glow](float a) { glow->SetAlpha(a); }, 0.45f,
                                   0.3f)
                         .SetLoops(-1, ui::LoopType::Yoyo)
                         .SetEase(ui::Ease::InOutSine)
                         .SetLink(engine::Ref<engine::GameObject>(blinkEffect));
        }
    }
    if (!AutoPressing() && touchKeepEffect && touch) touchKeepEffect->OnTouchDown(&GetGameObject(), *touch);
}

void NoteMulti::OnShowUIWhenPress(float touchY) {
    // The fill starts 160 above the finger but never below 320. On a tile at 1000, a touch at 1100
    // gives 260, raised to 320; a touch at 1300 gives 460.
    cacheYHeight = std::max(touchY + 160 - Y(), 320.0f);
    SetupActiveHeight();
    if (objActive) objActive->SetActive(true);
}

void NoteMulti::SetupActiveHeight() {
    // Only the drawn height is capped at the tile's; cacheYHeight may run past it. With scale 1,
    // height 960 and a cached 500, the fill and head stop at 500 - 48 = 452.
    const float f = std::min(cacheYHeight, static_cast<float>(height));
    const float top = f - 48 / FieldScale();
    if (tailSprite) SetPartHeight(tailSprite, std::max(top, 0.0f));
    if (headSprite) {
        auto& head = headSprite->GetGameObject();
        head.SetLocalPosition({head.LocalPosition().x, std::max(top, 0.0f), 0});
    }
}

void NoteMulti::IncreaseActiveHeight(float addY) {
    if (isMoveComplete) return;
    cacheYHeight += WorldToField(addY);
    // For height 960, a fill of 950 that grows by 20 reaches 970 and completes. The full fill is
    // set before OnReleaseTouch runs the finish.
    if (cacheYHeight >= static_cast<float>(height)) {
        if (headSprite) headSprite->SetColor(spriteHead[1]);
        SetupActiveHeight();
        OnReleaseTouch();
    } else {
        SetupActiveHeight();
    }
}

// Completes the hold, whatever the fill's height at the call. The press paid 1, so a score of 5
// pays 4 more here and a score of 1 pays nothing more.
void NoteMulti::OnReleaseTouch() {
    if (isMoveComplete) return;
    isMoveComplete = true;
    if (lbScoreLabel) lbScoreLabel->GetGameObject().SetActive(true);
    if (auto* run = Run(); run && data.score > 1) run->IncreaseAndShowScore(data.score - 1);
    EffectWhenFinish();
    StopBlink();
    if (touchKeepEffect) touchKeepEffect->OnTouchUp(&GetGameObject());
}

void NoteMulti::EffectWhenFinish() {
    if (bgSprite) bgSprite->SetEnabled(false);
    if (objActive) objActive->SetActive(false);
    FadeTo(TILE_FADE_ALPHA, FADE_SECONDS);
    if (lbScoreLabel) {
        auto* label = lbScoreLabel;
        // The previous label fade is killed first, so two tweens never drive the same alpha.
        labelFade_.Kill();
        labelFade_ = ui::Tween::To([label] { return label->GetColor().a; },
                                   [label](float a) { label->SetColor(label->GetColor().WithAlpha(a)); },
                                   LABEL_FADE_ALPHA, LABEL_FADE_SECONDS)
                         .SetEase(ui::Ease::Linear)
                         .SetLink(engine::Ref<engine::GameObject>(&label->GetGameObject()));
    }
}

// Ends the held look without completing: nothing is paid, and isMoveComplete stays as it was.
void NoteMulti::OnKeepTouchEnd() {
    StopBlink();
    if (touchKeepEffect) touchKeepEffect->OnTouchUp(&GetGameObject());
}

void NoteMulti::StopBlink() {
    blink_.Kill();
    if (blinkEffect) blinkEffect->SetActive(false);
}

void NoteMulti::Reset() {
    // Stops the glow and the touch effect, which belong to this class, before the base tile
    // resets.
    OnKeepTouchEnd();
    NoteSimple::Reset();
}

void NoteMulti::Update() {
    if (!field) return;
    const float cameraY = field->CameraY();
    const float moved = cameraY - lastCameraY_;
    // Stored every frame, even when the tile is not filling, so that moved covers one frame's
    // scroll. A camera standing still or moving back adds nothing to the fill.
    lastCameraY_ = cameraY;
    if (isActiveAuto && !isMoveComplete && isFinish && moved > 0) IncreaseActiveHeight(moved);
}
