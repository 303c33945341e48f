#pragma once
// The start tile: its press starts the run (piano note 60), or after a revive presses the tile the run
// continues on with the same touch. While the run loads it shows a spinner and cannot be pressed.
#include "game/play/NoteSimple.h"

class NoteStart : public NoteSimple {
public:
    static constexpr int MIDDLE_C_NOTE_ID = 60;

    // Shown when pressable; the spinner while loading.
    engine::GameObject* textStart = nullptr;
    engine::GameObject* loadingAnimation = nullptr;
    NoteSimple* continueOnNote = nullptr;

    void Press(Nuvo::Keyrun::TouchCover* touch) override;
    void ResetForNewGame();
    void SetLoading(bool show);
    bool IsLoading() const { return loading_; }
    bool Shown() const { return GetGameObject().ActiveSelf(); }
    // Sits on the tile a revive continues on and takes its touch box.
    void MoveOnto(NoteSimple& note);
    // Back at the bottom of the field in a column, with its own touch box.
    void PlaceAtStart(int column);

    void Update() override;

private:
    bool loading_ = false;
    float spin_ = 0;
};
