#pragma once
// What the playfield asks of the run: its state, the start and end of a run, one new tile per recycled
// tile, scoring and the tile a revive continues on. KeyrunGamePlayRun adapts the run engine; tests
// use a fake.
#include "game/play/KeyrunGamePlay.h"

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
    virtual float SpeedRatio() const = 0;
    virtual void IncreaseAndShowScore(int score) = 0;
    virtual void TileFinished() = 0;
    virtual void ProcessBonusTile(BonusType type) = 0;
};

class KeyrunGamePlayRun : public PlayfieldRun {
public:
    explicit KeyrunGamePlayRun(KeyrunGamePlay* gameplay) : g_(gameplay) {}
    State CurrentGameState() const override { return g_->CurrentGameState(); }
    void StartGame() override { g_->StartGame(); }
    void ChangeStatusToGameOver() override { g_->ChangeStatusToGameOver(); }
    void GenerateNextTile() override { g_->GenerateNextTile(); }
    void SetContinueOnNote(PlayfieldTile* tile) override;
    void ProcessGameOverEvent() override { g_->ProcessGameOverEvent(); }
    bool IsListenThisSong() const override { return g_->isListenThisSong; }
    float SpeedRatio() const override { return g_->GetSpeedRatio(); }
    void IncreaseAndShowScore(int score) override { g_->IncreaseAndShowScore(score); }
    void TileFinished() override { g_->TileFinished(); }
    void ProcessBonusTile(BonusType type) override { g_->ProcessBonusTile(type); }

private:
    KeyrunGamePlay* g_;
};

}  // namespace Nuvo::Keyrun
