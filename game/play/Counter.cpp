/*
 * Keeps one process-wide set of tallies behind static functions, all working on a single state
 * that is built on first use and emptied again by the engine's reset hook.
 */
#include "game/play/Counter.h"

#include "platform/engine/Reset.h"

namespace {

struct CounterState {
    std::unordered_map<std::string, int> countData;
    std::unordered_map<std::string, int> note;
    int bad = 0;
};

CounterState& State() {
    static CounterState state;
    // Runs once, on the first State() call, so the hook is registered a single time. The hook
    // calls State() itself, so it must not run before this initialiser has finished.
    static bool registered = [] {
        engine::RegisterReset([] {
            State().countData.clear();
            State().note.clear();
            State().bad = 0;
        });
        return true;
    }();
    (void)registered;
    return state;
}

}  // namespace

int Counter::Count(const std::string& key, int value) {
    return State().countData[key] += value;
}

int Counter::GetQuantity(const std::string& key) {
    auto& data = State().countData;
    // A lookup with find, not operator[], so that reading an absent key does not add it to the map
    // CountData() hands out.
    auto it = data.find(key);
    return it == data.end() ? 0 : it->second;
}

void Counter::Clear() {
    State().countData.clear();
    State().note.clear();
    State().bad = 0;
}

void Counter::AddNote(const std::string& keyId, int score) {
    State().note[keyId] = score;
    ++State().bad;
}

void Counter::Remove(const std::string& key) {
    State().countData.erase(key);
}

std::unordered_map<std::string, int>& Counter::CountData() {
    return State().countData;
}
std::unordered_map<std::string, int>& Counter::Notes() {
    return State().note;
}
int& Counter::Bad() {
    return State().bad;
}
