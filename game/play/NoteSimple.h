#pragma once
// A tap tile on the playfield as a scene object, and the base of the long, start and bonus tiles.
//
// The object sits under the playfield's lineRoot at (column * 272, spawn y + 1140) in playfield units,
// its bottom-left corner on its position; its box collider (layer 11) is the touch box. Idle tiles wait
// under the pool root. A press plays the tile's notes, scores 1, counts the tile as consumed and fades
// it to alpha 0.1 over 0.1 s.
//
// Touch box at speed ratio r (r <= 0: 322 x 480, not raised): width r * 322 below r = 1.2, 386.4 from
// there; height 480 + a with a = min((r - 1) * 240, 240) + 200; centre raised by a / 4 above
// colliderOffset. So 322 x 680 raised by 50 at r = 1, 386.4 x 920 raised by 110 at r = 2.
#include <string>
#include <utility>
#include <vector>

#include "game/play/PlayfieldTile.h"
#include "game/play/TileData.h"
#include "game/play/TouchCover.h"
#include "platform/engine/BoxCollider2D.h"
#include "platform/engine/Component.h"
#include "platform/engine/Drawable.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Tween.h"

namespace Nuvo::Keyrun {
class InGameUIController;
class PlayfieldRun;
}  // namespace Nuvo::Keyrun

class NoteSimple : public engine::Component, public Nuvo::Keyrun::PlayfieldTile {
public:
    static constexpr float BASE_COLLIDER_WIDTH = 322;
    static constexpr float BASE_COLLIDER_HEIGHT = 480;
    static constexpr float MAX_COLLIDER_EXPAND = 1.2f;
    static constexpr int TAP_HEIGHT = 480;
    static constexpr float FADE_ALPHA = 0.1f;
    static constexpr float FADE_SECONDS = 0.1f;

    // Scene data.
    engine::Drawable* sprite = nullptr;
    bool isLongNote = false;
    bool isBonus = false;
    engine::GameObject* poolRoot = nullptr;
    Nuvo::Keyrun::TileData data;
    int indexColumn = 0;
    int height = TAP_HEIGHT;
    bool isClickable = true;
    Nuvo::Keyrun::TouchCover touchCover;
    bool isFinish = false;
    engine::BoxCollider2D* box = nullptr;
    // Centre of the touch box from the tile's bottom-left corner, before the speed raise.
    engine::Vec2 colliderOffset{136, 240};
    int tileIndex = 0;
    bool isSyncToServer = false;
    // The playfield that placed the tile: its run, scale, lineRoot and hooks.
    Nuvo::Keyrun::InGameUIController* field = nullptr;
    engine::GameObject* lineRoot = nullptr;
    // Parent of the drawn parts; SetVisible shows and hides it (the collider stays).
    engine::GameObject* view = nullptr;
    // Soft light along the tile's top edge (its object sits at the top, the light hangs below).
    engine::GameObject* topHighlight = nullptr;

    // Drawn parts faded together with the tile, each with its alpha at full opacity.
    void AddLook(engine::Drawable* part) { look_.emplace_back(part, part ? part->GetColor().a : 1.0f); }
    float Alpha() const { return alpha_; }
    void SetAlpha(float alpha);

    // PlayfieldTile.
    void Setup(const Nuvo::Keyrun::TileData& data, float x, float y, float z, int tileIndex, int column,
               int height) override;
    void Reset() override;
    void Press(Nuvo::Keyrun::TouchCover* touch) override;
    bool IsClickable() const override { return isClickable; }
    bool GetFinish() const override { return isFinish; }
    void ResetClickable() override { isClickable = true; }
    void SetVisible(bool visible) override;
    bool IsLongNote() const override { return isLongNote; }
    bool IsBonus() const override { return isBonus; }
    const std::string& Name() const override { return GetGameObject().Name(); }
    void SetName(std::string name) override { GetGameObject().SetName(std::move(name)); }
    const Nuvo::Keyrun::TileData& Data() const override { return data; }
    float X() const override { return GetGameObject().LocalPosition().x; }
    float Y() const override { return GetGameObject().LocalPosition().y; }
    int Height() const override { return height; }
    bool HitTest(float x, float y) const override;
    float GetTopHeightForPass() const override;
    float GetTopHeightForReset() const override { return Y() + static_cast<float>(height) + 400; }
    NoteSimple* AsNoteSimple() override { return this; }

    void SetupInPool(engine::GameObject* root);
    // Takes the other tile's touch box (size and offset), colliderOffset and kind.
    void CloneFromNote(const NoteSimple& note);
    void PlayPianoNotes();
    void SetOnCompleteOutScene();
    bool OnField() const;

    virtual void OnReleaseTouch() {}
    virtual void EffectWhenFinish();
    virtual float GetDistanceAcceptPass() const { return BASE_COLLIDER_HEIGHT; }

protected:
    Nuvo::Keyrun::PlayfieldRun* Run() const;
    float SpeedRatio() const;
    bool AutoPressing() const;
    // Parent to lineRoot at (column * 272, y + 1140, 0) with scale 1; the record unless a bonus tile.
    void Place(const Nuvo::Keyrun::TileData& record, float y, int index, int column);
    // Touch box of base height `base`, raised by `extra` plus the speed's share.
    void SizeCollider(float base, float extra);
    void FadeTo(float alpha, float seconds);
    void StopFade();
    ui::Tween fade_;

private:
    std::vector<std::pair<engine::Drawable*, float>> look_;
    float alpha_ = 1;
};
