/*
 * Loads the piano samples in a coroutine and plays them by note id through the index map it fills.
 * Single notes go straight to the audio manager; timed notes are queued in pending_ and handed
 * over by Flush, called both at the press and from Update. Separately, LoadSong turns track 0 of a
 * MIDI file into a queue of chords that PlayNextNote steps through in a loop.
 */
#include "game/play/MidiPlayer.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "game/foundation/FileUtilities.h"
#include "game/play/AudioManager.h"
#include "game/play/MidiParser.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/ui/Button.h"

using Nuvo::Utils::AudioManager;

void MidiPlayer::Initialize() {
    if (isInitialized || loading_) return;
    StartLoading(nullptr);
    AudioManager::Instance()->SetVolume(PIANO_VOLUME);
}

void MidiPlayer::StartLoading(std::function<void()> onCompleted) {
    // Set before the coroutine starts, so an Initialize call during loading does not start a
    // second one.
    loading_ = true;
    pianoSoundIndexByID.reserve(100);
    pianoSoundIndexByName.reserve(100);
    StartCoroutine(LoadSamples(std::move(onCompleted)), "LoadSamples");
}

engine::Routine MidiPlayer::LoadSamples(std::function<void()> onCompleted) {
    auto* audio = AudioManager::Instance();
    double mark = engine::Time::RealtimeSinceStartup();
    for (int n = FIRST_NOTE; n <= LAST_NOTE; ++n) {
        std::string name = std::to_string(n);
        int index = audio->LoadSound(std::string(SAMPLE_FOLDER) + "/" + name);
        pianoSoundIndexByID[n] = index;
        pianoSoundIndexByName[name] = index;
        double now = engine::Time::RealtimeSinceStartup();
        // Checked after a load, so every slice brings in at least one sample however slow it is.
        if (now - mark >= LOAD_SLICE_SECONDS) {
            mark = now;
            co_await engine::NextFrame{};
        }
    }
    loading_ = false;
    // The callback runs while isInitialized is still false, so PlayNextNote called from it stays
    // silent. shouldPlay then becomes true even if Pause was called during loading.
    if (onCompleted) onCompleted();
    shouldPlay = true;
    isInitialized = true;
}

int MidiPlayer::SoundIndex(int noteID) const {
    auto it = pianoSoundIndexByID.find(noteID);
    return it == pianoSoundIndexByID.end() ? -1 : it->second;
}

void MidiPlayer::PlayPianoNote(int noteID, float volume) {
    int index = SoundIndex(noteID);
    // A note without a loaded sample is skipped and not reported. There is no wait for
    // isInitialized: a note can sound as soon as its own sample is in.
    if (index < 0) return;
    if (onNoteStart) onNoteStart(noteID, engine::Time::TimeSeconds());
    AudioManager::Instance()->PlaySound(index, volume);
}

void MidiPlayer::PlayAudioNotes(const std::vector<int>& notes) {
    for (int note : notes) PlayPianoNote(note, -1);
}

// Waits count from the first note in the list, and the ratio divides the delay as well as the
// spacing. Notes at 2.0 and 2.5 s with ratio 2 and delay 0.1 wait 0.05 and 0.3 s.
void MidiPlayer::PlayPianoNotes(const std::vector<NoteData>& notes, float timeRatio, bool respect,
                                float delay) {
    if (notes.empty()) return;
    const float t0 = notes.front().timeAppear;
    // A ratio that cannot time the notes (0, negative, not finite) keeps the tile's own spacing.
    if (!(timeRatio > 0) || !std::isfinite(timeRatio)) timeRatio = 1;
    const double now = engine::Time::TimeSeconds();
    bool queued = false;
    for (const auto& note : notes) {
        int index = SoundIndex(note.nodeID);
        if (index < 0) continue;
        // Without timing, the notes sound at once and their own volumes are not used.
        if (!respect) {
            if (onNoteStart) onNoteStart(note.nodeID, now);
            AudioManager::Instance()->PlaySound(index, -1);
            continue;
        }
        double wait = (static_cast<double>(note.timeAppear) - t0 + delay) / timeRatio;
        // A note starting earlier than the first listed one can get a negative wait; it plays at
        // once.
        if (!(wait > 0)) wait = 0;
        if (onNoteStart) onNoteStart(note.nodeID, now + wait);
        pending_.push_back({now + wait, index, note.volume});
        queued = true;
    }
    // Flushed here too, so notes due within this frame need not wait for the next Update.
    if (queued) Flush(now, now + FrameHorizon());
}

void MidiPlayer::Flush(double now, double horizon) {
    if (pending_.empty()) return;
    // Stable order by due time, so notes of equal time keep their list order.
    std::stable_sort(pending_.begin(), pending_.end(),
                     [](const PendingNote& a, const PendingNote& b) { return a.due < b.due; });
    size_t played = 0;
    auto* audio = AudioManager::Instance();
    float scale = engine::Time::TimeScale();
    // Sorting puts the due notes in front, so they can be erased as one block. With a time scale
    // of 0.5, 0.008 s of game time left becomes a mixer delay of 0.016 s.
    for (; played < pending_.size() && pending_[played].due <= horizon; ++played) {
        const auto& note = pending_[played];
        double remaining = std::max(0.0, note.due - now);
        // Scaled seconds to real output seconds.
        double realDelay = scale > 0 ? remaining / scale : 0;
        audio->PlaySound(note.clip, note.volume, realDelay);
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(played));
}

double MidiPlayer::FrameHorizon() {
    // Everything due before the next frame is handed over now with its exact offset.
    double frame = engine::Time::DeltaTime();
    // Frozen game time hands over only what is due; before the first frame one frame is assumed.
    if (frame <= 0) frame = engine::Time::TimeScale() > 0 ? 1.0 / 60.0 : 0.0;
    // Slightly under a frame, so a note due exactly one frame ahead is left to the next Update.
    return frame * 0.999;
}

void MidiPlayer::Update() {
    if (pending_.empty()) return;
    const double now = engine::Time::TimeSeconds();
    Flush(now, now + FrameHorizon());
}

bool MidiPlayer::LoadSong(const std::vector<uint8_t>& midiData) {
    data = MidiData();
    notesData.clear();
    bool ok = true;
    // Empty data is no failure: the queue ends up empty and the answer is true. A file that could
    // not be loaded takes this path too.
    if (!midiData.empty()) {
        ok = MidiParser::ParseNotesData(midiData, data) == 0;
        auto track = data.notesData.find(0);
        if (track != data.notesData.end()) notesData = track->second;
    }
    BuildNoteData();
    return ok;
}

bool MidiPlayer::LoadSong(const std::string& filePath, bool isAbsoluteFilePath) {
    auto bytes = FileUtilities::LoadFile(filePath, isAbsoluteFilePath);
    if (!bytes) return LoadSong(std::vector<uint8_t>{});
    return LoadSong(std::vector<uint8_t>(bytes->begin(), bytes->end()));
}

void MidiPlayer::BuildNoteData() {
    // The map groups notes with the same start and puts the chords in time order: 60 and 64 at 0 s
    // and 67 at 0.5 s become {60, 64}, {67}.
    std::map<float, std::vector<int>> chords;
    for (const auto& note : notesData) chords[note.timeAppear].push_back(note.nodeID);
    queueNoteData.clear();
    for (auto& [time, chord] : chords) queueNoteData.push_back(std::move(chord));
}

void MidiPlayer::BindMenuTuneToControls() {
    if (menuTuneHook_) return;
    engine::Ref<MidiPlayer> self(this);
    menuTuneHook_ = ui::Button::AnyPressed().Add([self](ui::Button&) {
        // The reference is resolved at each press, and a piano that is gone plays nothing.
        if (auto* piano = self.Get()) piano->PlayNextNote();
    });
}

void MidiPlayer::OnDestroy() {
    if (menuTuneHook_) ui::Button::AnyPressed().Remove(menuTuneHook_);
    menuTuneHook_ = 0;
    MonoSingleton<MidiPlayer>::OnDestroy();
}

void MidiPlayer::PlayNextNote() {
    // These checks come before the queue is touched, so presses while muted or paused do not
    // advance the tune.
    if (AudioManager::Instance()->MuteSFX() || !isInitialized || !shouldPlay) return;
    if (queueNoteData.empty()) return;
    std::vector<int> chord = std::move(queueNoteData.front());
    queueNoteData.pop_front();
    // The played chord goes to the back, which makes the tune repeat.
    queueNoteData.push_back(chord);
    for (int note : chord) PlayPianoNote(note, -1);
}

void MidiPlayer::SwitchAllSoundAndroidWithType(bool bestPerformance,
                                               const std::function<void()>& onCompleted) {
    auto* audio = AudioManager::Instance();
    if (bestPerformance) {
        audio->UnLoadSoundForAndroidNative();
    } else {
        audio->UnLoadSoundForAudioClip();
    }
    // The stored indexes belong to the sounds just unloaded; until the reload fills the maps
    // again, lookups give -1.
    pianoSoundIndexByID.clear();
    pianoSoundIndexByName.clear();
    audio->InitAudioControllWithDevice();
    // A load still running is stopped before the new one starts, so that two do not fill the maps
    // together.
    StopCoroutine("LoadSamples");
    isInitialized = false;
    StartLoading(onCompleted);
}
