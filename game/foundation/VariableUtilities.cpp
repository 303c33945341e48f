/*
 * Keeps both values as plain statics and registers a reset that puts them back to -1.
 */
#include "game/foundation/VariableUtilities.h"

#include "platform/engine/Reset.h"

float VariableUtilities::LastSongCurrentRunSpeed = -1.0f;
int VariableUtilities::ReviveCount = -1;

namespace {
const bool registered = [] {
    engine::RegisterReset([] {
        VariableUtilities::LastSongCurrentRunSpeed = -1.0f;
        VariableUtilities::ReviveCount = -1;
    });
    return true;
}();
}  // namespace
