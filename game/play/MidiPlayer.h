#pragma once
// The piano: one sample per MIDI note 21..108 (resources "Piano/<n>"), single notes for sound cues, a
// pressed tile's notes with their relative timing, and the menu tune as a cyclic queue of chords.
//
//   MidiPlayer::Instance()->Initialize();                       // starts loading the samples over frames
//   ... poll MidiPlayer::Instance()->IsInitialized()
//   MidiPlayer::Instance()->PlayPianoNote(60, -1);              // -1: master volume
//   MidiPlayer::Instance()->PlayPianoNotes(notes, speedRatio, true, soundDelay);
//
// Timed notes wait on the game clock (scaled time) and are handed to the mixer within the frame before
// they are due, with the remainder as a sample-exact start delay, so a tile's notes keep their spacing
// whatever the frame rate. The menu tune is silent while the effects mute is on; tile notes and cues are
// not. Main thread only.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/foundation/MonoSingleton.h"
#include "game/play/MidiData.h"
#include "game/play/NoteData.h"
#include "platform/engine/Routine.h"

class MidiPlayer : public MonoSingleton<MidiPlayer> {
public:
    static constexpr int FIRST_NOTE = 21;
    static constexpr int LAST_NOTE = 108;
    static constexpr const char* SAMPLE_FOLDER = "Piano";
    // Real seconds of loading after which the rest continues in the next frame.
    static constexpr double LOAD_SLICE_SECONDS = 0.02;
    static constexpr float PIANO_VOLUME = 0.8f;

    // The menu tune's bytes (a Standard MIDI File), set by the scene.
    std::vector<uint8_t> backgroundMidiFile;
    // Told of every piano note as it is started or scheduled: its id and the game time (scaled seconds)
    // it sounds at. For tools and tests that follow what a run plays.
    std::function<void(int noteID, double gameSeconds)> onNoteStart;

    void Initialize();
    bool IsInitialized() const { return isInitialized; }
    bool IsLoading() const { return loading_; }
    bool ShouldPlay() const { return shouldPlay; }
    void SetShouldPlay(bool value) { shouldPlay = value; }
    void Play() { shouldPlay = true; }
    void Pause() { shouldPlay = false; }
    void Stop() { shouldPlay = false; }
    void PlayNote(const std::string&) {}

    void PlayPianoNote(int noteID, float volume);
    void PlayPianoNotes(const std::vector<NoteData>& notes, float timeRatio, bool respectTimeStampDifferent,
                        float delay);
    void PlayAudioNotes(const std::vector<int>& notes);

    // Reads the menu tune; false when the bytes are not a readable MIDI file (the queue is then empty).
    bool LoadSong(const std::vector<uint8_t>& midiData);
    bool LoadSong(const std::string& filePath, bool isAbsoluteFilePath);
    void PlayNextNote();
    // Binds the menu tune to the controls: every press of a button or tab sounds its next chord, within
    // PlayNextNote's own rules (silent on the play screen, while sound is off and before the samples are
    // in). Once per piano; the binding ends with it.
    void BindMenuTuneToControls();
    const std::deque<std::vector<int>>& QueueNoteData() const { return queueNoteData; }

    void SwitchAllSoundAndroidWithType(bool bestPerformance, const std::function<void()>& onCompleted);

    // The clip index of a note's sample, -1 when it has none.
    int SoundIndex(int noteID) const;
    // Timed notes not yet handed to the mixer.
    size_t PendingNotes() const { return pending_.size(); }

    void Update() override;

protected:
    void OnDestroy() override;

private:
    struct PendingNote {
        double due;  // game time (scaled seconds)
        int clip;
        float volume;
    };

    void StartLoading(std::function<void()> onCompleted);
    engine::Routine LoadSamples(std::function<void()> onCompleted);
    void BuildNoteData();
    void Flush(double now, double horizon);
    static double FrameHorizon();

    bool shouldPlay = true;
    bool isInitialized = false;
    bool loading_ = false;
    std::unordered_map<int, int> pianoSoundIndexByID;
    std::unordered_map<std::string, int> pianoSoundIndexByName;
    MidiData data;
    std::vector<NoteData> notesData;
    std::deque<std::vector<int>> queueNoteData;
    std::vector<PendingNote> pending_;
    std::uint64_t menuTuneHook_ = 0;
};
