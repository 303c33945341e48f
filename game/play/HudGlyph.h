#pragma once
// A vector glyph drawn in its widget's rect: a five-point star, a crown, a cut gem or a stop square.
// Filled with a vertical gradient (top colour to bottom colour), outlined, with an optional shine; the
// widget's colour, tint and alpha multiply everything. Not a raycast target.
//
//   auto& star = object.AddComponent<HudGlyph>();
//   star.SetShape(HudGlyph::Shape::Star);
//   star.SetStyle(HudGlyph::Gold());
#include <vector>

#include "platform/engine/Math.h"
#include "platform/ui/Widget.h"

namespace Nuvo::Keyrun {

class HudGlyph : public ui::Widget {
public:
    enum class Shape { Star, Crown, Gem, Stop };
    struct Style {
        engine::Color top = engine::Color::White();
        engine::Color bottom = engine::Color::White();
        engine::Color outline = engine::Color::Clear();
        // Outline width as a fraction of the smaller half side of the rect.
        float outlineWidth = 0.08f;
        bool shine = false;
    };
    // Lit marks: warm gold with an amber outline and a shine.
    static Style Gold();
    // Unlit marks: a pale grey-blue shape.
    static Style Unlit();
    // The currency gem: cyan to blue.
    static Style Gem();
    // White on the dark stop button.
    static Style Plain(engine::Color color);

    HudGlyph();
    Shape GetShape() const { return shape_; }
    void SetShape(Shape shape) { shape_ = shape; }
    const Style& GetStyle() const { return style_; }
    void SetStyle(const Style& style) { style_ = style; }

    // The shape's outline in unit space (-1..1 on both axes, y up) and the point its fan starts from.
    static std::vector<engine::Vec2> Outline(Shape shape);
    static engine::Vec2 FanCentre(Shape shape);

    void Draw(ui::DrawContext& ctx) override;

private:
    Shape shape_ = Shape::Star;
    Style style_;
};

}  // namespace Nuvo::Keyrun
