#pragma once
// Pieces shared by the screens that list songs: the song row card with its locked face (padlock, unlock
// level, diamond price on a buy button).
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace Nuvo::Keyrun {

class SongItemView;

namespace ListLook {

inline constexpr float SONG_ROW_WIDTH = 960;
inline constexpr float SONG_ROW_HEIGHT = 168;

// The colours a screen picks for its song rows; the rest of the card is the same everywhere.
struct SongRowColors {
    engine::Color ink;   // index disc, title, play mark and price
    engine::Color gold;  // the buy button
    engine::Color hot;   // the "HOT" banner
};

// One song row under `parent`: a white card that plays its song when tapped; locked, it is veiled and
// shows the unlock level, a padlock and the diamond price on a gold buy button.
SongItemView& BuildSongRow(engine::GameObject& parent, const SongRowColors& colors);

}  // namespace ListLook

}  // namespace Nuvo::Keyrun
