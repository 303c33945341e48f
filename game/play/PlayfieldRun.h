#pragma once
// What the playfield asks of the run: its state, the start and end of a run, one new tile per recycled
// tile, scoring and the tile a revive continues on. KeyrunGamePlayRun adapts the run engine; tests
// use a fake.
#include "game/play/KeyrunGamePlay.h"
#include "platform/engine/Ref.h"

namespace Nuvo::Keyrun {

class PlayfieldTile;

class PlayfieldRun {
public:
    using State = KeyrunGamePlay::GameState;
    virtual ~PlayfieldRun() = default;
    virtual State CurrentGameState() const = 0;
    virtual void StartGame() = 0;
    virtual void ChangeStatusToGameOver() = 0;
    virtual void GenerateNextTile() = 0;
    virtual void SetContinueOnNote(PlayfieldTile* tile) = 0;
    virtual void ProcessGameOverEvent() = 0;
    virtual bool IsListenThisSong() const = 0;
    virtual void SetListenThisSong() = 0;
    virtual float SpeedRatio() const = 0;
    virtual void IncreaseAndShowScore(int score) = 0;
    virtual void TileFinished() = 0;
    virtual void ProcessBonusTile(BonusType type) = 0;
};

// Holds the engine weakly: once it is destroyed every call does nothing and the state reads Invalid.
class KeyrunGamePlayRun : public PlayfieldRun {
public:
    explicit KeyrunGamePlayRun(KeyrunGamePlay* gameplay) : g_(gameplay) {}
    State CurrentGameState() const override { return g_ ? g_->CurrentGameState() : State::Invalid; }
    void StartGame() override {
        if (g_) g_->StartGame();
    }
    void ChangeStatusToGameOver() override {
        if (g_) g_->ChangeStatusToGameOver();
    }
    void GenerateNextTile() override {
        if (g_) g_->GenerateNextTile();
    }
    void SetContinueOnNote(PlayfieldTile* tile) override;
    void ProcessGameOverEvent() override {
        if (g_) g_->ProcessGameOverEvent();
    }
    bool IsListenThisSong() const override { return g_ && g_->isListenThisSong; }
    void SetListenThisSong() override {
        if (g_) g_->isListenThisSong = true;
    }
    float SpeedRatio() const override { return g_ ? g_->GetSpeedRatio() : 0; }
    void IncreaseAndShowScore(int score) override {
        if (g_) g_->IncreaseAndShowScore(score);
    }
    void TileFinished() override {
        if (g_) g_->TileFinished();
    }
    void ProcessBonusTile(BonusType type) override {
        if (g_) g_->ProcessBonusTile(type);
    }

private:
    engine::Ref<KeyrunGamePlay> g_;
};

}  // namespace Nuvo::Keyrun
