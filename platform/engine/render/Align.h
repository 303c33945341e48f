#pragma once
// Where a text or a row of glyphs sits against its anchor point, as seen on screen.
namespace engine {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

}  // namespace engine
