#pragma once
// Line icons of the play screen's buttons (home, listen, retry, back, close), drawn in the widget's
// rect with round-capped strokes of the widget's colour.
//
//   auto& icon = GameObject::Create("Icon", &button).AddComponent<PlayScreenIcon>();
//   icon.SetShape(PlayScreenIcon::Shape::Home);
//   icon.SetSizeDelta({56, 56});
#include "platform/ui/Widget.h"

namespace Nuvo::Keyrun {

class PlayScreenIcon : public ui::Widget {
public:
    enum class Shape { Home, Listen, Retry, Back, Close };

    Shape GetShape() const { return shape_; }
    void SetShape(Shape shape) { shape_ = shape; }
    // Stroke width as a fraction of the rect's smaller side.
    void SetStroke(float fraction) { stroke_ = fraction; }

    void Draw(ui::DrawContext& ctx) override;

private:
    Shape shape_ = Shape::Home;
    float stroke_ = 0.11f;
};

}  // namespace Nuvo::Keyrun
