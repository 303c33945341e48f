/*
 * Builds screen parts by creating a child object, adding one widget and setting its look, then
 * returning a reference for further changes. The helpers stack: Box is Face without touches, and
 * FitText is Text with alignment and shrinking, so a change to Face or Text reaches both levels.
 * VerticalScroll returns the parts that RecycledRows then fills. TabSlideController assembles its
 * animator from the clips that SlideClip and RestClip make.
 */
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

// A missing key leaves the label as it was, so text set beforehand serves as the fallback. The
// same label is returned, which lets the call wrap a Text or FitText call.
ui::Label& Keyed(ui::Label& label, const std::string& key, std::vector<std::string> args) {
    if (ui::Localization::Exists(key)) label.SetLocalizationKey(key, std::move(args));
    return label;
}

// The result is a plain string read at the moment of the call; unlike Keyed, it ties no label to
// the key.
std::string Localized(const char* key, const char* fallback) {
    return ui::Localization::Exists(key) ? ui::Localization::Get(key) : std::string(fallback);
}

ScrollList VerticalScroll(GameObject& viewport) {
    auto& scroll = viewport.AddComponent<ui::ScrollView>();
    scroll.SetClipping(true);
    scroll.SetDirection(ui::ScrollView::Direction::Vertical);
    scroll.SetRaycastTarget(true);
    auto& content = GameObject::Create("Content", &viewport);
    auto& contentWidget = content.AddComponent<ui::Widget>();
    // Both anchors lie on the top edge, from x 0 to x 1, so with a zero size delta the content is
    // as wide as the viewport and has no height. The pivot at the top centre keeps the upper edge
    // in place when the height grows, so rows extend downwards.
    contentWidget.SetAnchors({0, 1}, {1, 1});
    contentWidget.SetPivot({0.5f, 1});
    contentWidget.SetSizeDelta({0, 0});
    contentWidget.SetRaycastTarget(false);
    scroll.SetContent(&content);
    return {scroll, content, contentWidget};
}

ui::RecycledList& RecycledRows(const ScrollList& list, float pitch, int premade,
                               GameObject& (*makeRow)(GameObject& content)) {
    // These rows exist before the list component is added; a premade count of zero or less makes
    // none here and leaves row making to the factory.
    for (int i = 0; i < premade; ++i) makeRow(list.content);
    auto& rows = list.content.AddComponent<ui::RecycledList>();
    rows.SetScrollView(&list.scroll);
    rows.SetItemSize(pitch);
    rows.SetRowFactory(makeRow);
    return rows;
}

// The empty path targets the animated object itself. Both keys also hold y at 0, so a screen using
// this clip should rest at y 0 in its parent.
engine::ClipPtr SlideClip(const std::string& name, float from, float to, float seconds) {
    using Key = engine::AnimationClip::Builder::VecKey;
    return engine::AnimationClip::Builder(name)
        .Wrap(engine::WrapMode::Once)
        .Position2D("", {Key{0, {from, 0, 0}}, Key{seconds, {to, 0, 0}}}, engine::Interpolation::Smooth)
        .Build();
}

// Its single key is at the origin, the point where each show slide ends and each hide slide
// begins, so changing it would make the tab jump between states.
engine::ClipPtr RestClip(const std::string& name) {
    using Key = engine::AnimationClip::Builder::VecKey;
    return engine::AnimationClip::Builder(name).Position2D("", {Key{0, {0, 0, 0}}}).Build();
}

// The table is walked three times, for triggers, states and transitions, so transitions name only
// what has already been added. For example, name "Shop" with slides SHOW_TO_LEFT | HIDE_TO_RIGHT
// is 1 | 8 = 9: the bits 2 and 4 are absent, leaving "Shown", "ShowToLeft" and "HideToRight" in
// "ShopTab". With no bits set, only "Shown" remains.
engine::ControllerPtr TabSlideController(const std::string& name, unsigned slides, float showSeconds,
                                         float hideSeconds, float distance) {
    struct Slide {
        TabSlide bit;
        const char* trigger;
        const char* state;
        float from, to;
        bool show;
    };
    // The name gives the direction of travel, not the starting side: with distance 1080,
    // ShowToLeft runs from x 1080 to 0 and HideToLeft from 0 to -1080.
    const Slide all[] = {
        {SHOW_TO_LEFT, "showtoleft", "ShowToLeft", distance, 0, true},
        {SHOW_TO_RIGHT, "showtoright", "ShowToRight", -distance, 0, true},
        {HIDE_TO_LEFT, "hidetoleft", "HideToLeft", 0, -distance, false},
        {HIDE_TO_RIGHT, "hidetoright", "HideToRight", 0, distance, false},
    };
    engine::AnimatorController::Builder builder(name + "Tab");
    for (const auto& s : all)
        if (slides & s.bit) builder.Trigger(s.trigger);
    builder.State("Shown", RestClip(name + "Shown"));
    for (const auto& s : all)
        if (slides & s.bit)
            builder.State(s.state, SlideClip(name + s.state, s.from, s.to, s.show ? showSeconds : hideSeconds),
                          {.loop = false});
    // No transition leads back to "Shown"; a slide state is left only when a trigger fires.
    for (const auto& s : all)
        if (slides & s.bit) builder.AnyTransition(s.state).If(s.trigger);
    return builder.Build();
}

}  // namespace Nuvo::Keyrun::ScreenLook
