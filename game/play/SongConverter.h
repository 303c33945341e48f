#pragma once
// Kept with the tile model; has no members.
class SongConverter {};
