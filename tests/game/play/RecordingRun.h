#pragma once
// A run for playfield tests: it keeps the state the playfield asks about and counts what the playfield
// reports (starts, scores, consumed tiles, game overs, diamonds, tiles asked for).
#include "game/play/PlayfieldRun.h"

namespace playtest {

class RecordingRun : public Nuvo::Keyrun::PlayfieldRun {
public:
    State state = State::Initialized;
    bool listen = false;
    float ratio = 1;
    int score = 0, consumed = 0, generated = 0, starts = 0, gameOvers = 0, diamonds = 0;
    Nuvo::Keyrun::PlayfieldTile* continueOn = nullptr;

    State CurrentGameState() const override { return state; }
    void StartGame() override {
        ++starts;
        state = listen ? State::AutoPlay : State::Playing;
    }
    void ChangeStatusToGameOver() override { state = State::GameOver; }
    void GenerateNextTile() override {
        ++generated;
        OnGenerate();
    }
    void SetContinueOnNote(Nuvo::Keyrun::PlayfieldTile* tile) override { continueOn = tile; }
    void ProcessGameOverEvent() override { ++gameOvers; }
    bool IsListenThisSong() const override { return listen; }
    void SetListenThisSong() override { listen = true; }
    float SpeedRatio() const override { return ratio; }
    void IncreaseAndShowScore(int s) override { score += s; }
    void TileFinished() override { ++consumed; }
    void ProcessBonusTile(Nuvo::Keyrun::BonusType) override { ++diamonds; }

protected:
    // A recycled tile asks for a new one; nothing is placed unless a test says so.
    virtual void OnGenerate() {}
};

}  // namespace playtest
