#pragma once
// The session record: made new by the start-up sequence, never stored.
#include <memory>

namespace Nuvo::Keyrun {

class LevelDataModel;

class SessionDataModel {
public:
    // The song being opened or played; set by the row handlers before the play screen opens.
    std::shared_ptr<LevelDataModel> currentLevel;
    // The song that last reached the result screen in this session.
    std::shared_ptr<LevelDataModel> lastLevel;
    // Nothing sets or reads it.
    std::shared_ptr<LevelDataModel> currentLevelOnline;
    // An achievement unlocked; cleared by the achievement list.
    bool needAttentionAchievement = false;
    // A result unlocked songs; cleared by the song list.
    bool needAttentionSongList = false;
};

}  // namespace Nuvo::Keyrun
