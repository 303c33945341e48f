#include "game/foundation/ScreenLook.h"

#include "platform/ui/Localization.h"

namespace Nuvo::Keyrun::ScreenLook {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

GameObject& Group(const std::string& name, GameObject& parent, Vec2 size, Vec2 position) {
    return Make<ui::Widget>(name, parent, size, position).GetGameObject();
}

ui::Image& Face(const std::string& name, GameObject& parent, Vec2 size, Vec2 position, Color color, float radius) {
    auto& image = Make<ui::Image>(name, parent, size, position);
    image.SetColor(color);
    image.SetCornerRadius(radius);
    return image;
}

ui::Image& Box(const std::string& name, GameObject& parent, Vec2 size, Vec2 position, Color color, float radius) {
    auto& image = Face(name, parent, size, position, color, radius);
    image.SetRaycastTarget(false);
    return image;
}

ui::Label& Text(const std::string& name, GameObject& parent, const std::string& text, float size, Vec2 box,
                Vec2 position, Color color, bool bold) {
    auto& label = Make<ui::Label>(name, parent, box, position);
    label.SetText(text);
    label.SetFontSize(size);
    label.SetColor(color);
    label.SetBold(bold);
    label.SetRaycastTarget(false);
    return label;
}

ui::Label& FitText(const std::string& name, GameObject& parent, const std::string& text, float size, Vec2 box,
                   Vec2 position, Color color, engine::HAlign align, bool bold) {
    auto& label = Text(name, parent, text, size, box, position, color, bold);
    label.SetAlignment(align, engine::VAlign::Middle);
    label.SetOverflow(ui::Label::Overflow::Shrink);
    return label;
}

ui::Label& WrapText(const std::string& name, GameObject& parent, float fontSize, Vec2 box, Vec2 position,
                    Color color) {
    auto& label = Make<ui::Label>(name, parent, box, position);
    label.SetFontSize(fontSize);
    label.SetColor(color);
    label.SetAlignment(engine::HAlign::Center, engine::VAlign::Middle);
    label.SetWrap(true);
    label.SetOverflow(ui::Label::Overflow::Shrink);
    return label;
}

ui::Label& Keyed(ui::Label& label, const std::string& key) {
    if (ui::Localization::Exists(key)) label.SetLocalizationKey(key);
    return label;
}

}  // namespace Nuvo::Keyrun::ScreenLook
