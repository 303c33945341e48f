#pragma once
// Vector icons of the menu layer (the heart of the lives counter, the tab bar's pictures), drawn in the
// widget's rect in the widget's colour. Not a raycast target.
//
//   auto& icon = GameObject::Create("Icon", &tab).AddComponent<MenuIcon>();
//   icon.SetShape(MenuIcon::Shape::Trophy);
#include "platform/ui/Widget.h"

namespace Nuvo::Keyrun {

class MenuIcon : public ui::Widget {
public:
    enum class Shape { Heart, Home, Globe, Notes, Trophy, Gear, Plus };

    Shape GetShape() const { return shape_; }
    void SetShape(Shape shape) { shape_ = shape; }

    void Draw(ui::DrawContext& ctx) override;

private:
    Shape shape_ = Shape::Heart;
};

}  // namespace Nuvo::Keyrun
