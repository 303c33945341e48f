#pragma once
// Two values handed from the end of a run to the game-complete analytics event: the run's final scroll
// speed and its number of revives; -1 until a run has ended.
class VariableUtilities {
public:
    static float LastSongCurrentRunSpeed;
    static int ReviveCount;
};
