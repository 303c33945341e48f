#pragma once
// A long tile: pressed at its bottom, then held while the field scrolls. The fill grows with the
// camera's movement; when it reaches the tile's top the hold is complete and pays score - 1 more
// (1 was paid at the press). A finger lifted earlier ends the hold and the rest is not paid. In listen
// mode (or auto play) the tile fills by itself each frame.
#include <map>
#include <string>

#include "game/play/LongNotePlayedData.h"
#include "game/play/NoteSimple.h"
#include "platform/engine/Math.h"

class NoteTouchEffectManagement;
class NumericSprite;

class NoteMulti : public NoteSimple {
public:
    static constexpr float MAX_COLLIDER_ADDITIONAL_SIZE = 240;
    static constexpr float LONG_COLLIDER_HEIGHT = 700;
    static constexpr float TILE_FADE_ALPHA = 0.25f;
    static constexpr float LABEL_FADE_ALPHA = 0.1f;
    static constexpr float LABEL_FADE_SECONDS = 0.5f;
    // Height of the head's centre before the tile is pressed.
    static constexpr float HEAD_REST_Y = 110;
    // The top highlight's distance below the tile's top.
    static constexpr float TOP_HIGHLIGHT_DROP = 12;

    Nuvo::Keyrun::LongNotePlayedData playData;
    engine::Drawable* headSprite = nullptr;
    engine::Drawable* tailSprite = nullptr;
    engine::Drawable* bgSprite = nullptr;
    // Pulsing light on the tile while it is held.
    engine::GameObject* blinkEffect = nullptr;
    NoteTouchEffectManagement* touchKeepEffect = nullptr;
    // Head colours: 0 while holding, 1 once complete.
    engine::Color spriteHead[2] = {engine::Color::FromBytes(120, 220, 255), engine::Color::White()};
    // Shown while held (the fill and the head).
    engine::GameObject* objActive = nullptr;
    float cacheYHeight = 0;
    bool isMoveComplete = false;
    bool isActiveAuto = false;
    NumericSprite* lbScoreLabel = nullptr;

    // Label text per score value, made once each.
    static std::map<int, std::string>& ListScoreText();
    static const std::string& GetScoreText(int score);

    void Setup(const Nuvo::Keyrun::TileData& data, float x, float y, float z, int tileIndex, int column,
               int height) override;
    void Press(Nuvo::Keyrun::TouchCover* touch) override;
    void OnReleaseTouch() override;
    void EffectWhenFinish() override;
    float GetDistanceAcceptPass() const override { return LONG_COLLIDER_HEIGHT; }

    void OnShowUIWhenPress(float touchY) override;
    void IncreaseActiveHeight(float addY) override;
    void OnKeepTouchEnd() override;
    void Reset() override;
    bool IsMoveCompleted() const override { return isMoveComplete; }
    void SetupActiveHeight();

    void Update() override;

private:
    void StopBlink();
    ui::Tween labelFade_;
    ui::Tween blink_;
    float lastCameraY_ = 0;
};
