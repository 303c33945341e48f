/*
 * Keeps a value in 0..1 and turns it into a filled span or a thumb along one axis. Setters for the
 * value, direction, foreground and thumb size all end in UpdateForeground, which pushes the state
 * into the foreground widget at once. Without a foreground, Draw works out the same span from
 * FilledFraction on each call.
 */
#include "platform/ui/ProgressBar.h"

#include <algorithm>

#include "platform/engine/render/Renderer.h"
#include "platform/ui/Image.h"

namespace ui {

void ProgressBar::SetValue(float value) {
    value = engine::Clamp01(value);
    // Compared after clamping, so setting 1.5 on a full bar raises no event.
    if (value == value_) return;
    value_ = value;
    // The foreground is updated before the event, so listeners see a bar that already matches the
    // value.
    UpdateForeground();
    onValueChanged.Invoke(value_);
}

void ProgressBar::SetDirection(Direction d) {
    direction_ = d;
    UpdateForeground();
}

void ProgressBar::SetForeground(Widget* foreground) {
    foreground_ = engine::Ref<Widget>(foreground);
    UpdateForeground();
}

void ProgressBar::SetThumbSize(float size) {
    thumbSize_ = engine::Clamp01(size);
    UpdateForeground();
}

engine::Rect ProgressBar::FilledFraction() const {
    float start = 0, length = value_;
    if (thumbSize_ > 0) {
        length = thumbSize_;
        // The thumb travels only over the length it leaves free: value 0.25 with thumb 0.2 starts
        // at 0.2 and ends at 0.4, and value 1 ends exactly at 1. Right to left, the same thumb
        // gets x = 1 - 0.2 - 0.2 = 0.6.
        start = value_ * (1 - thumbSize_);
    }
    switch (direction_) {
        case Direction::LeftToRight:
            return {start, 0, length, 1};
        case Direction::RightToLeft:
            return {1 - start - length, 0, length, 1};
        case Direction::BottomToTop:
            return {0, start, 1, length};
        case Direction::TopToBottom:
            return {0, 1 - start - length, 1, length};
    }
    return {};
}

void ProgressBar::UpdateForeground() {
    Widget* fg = foreground_.Get();
    if (!fg) return;
    auto* image = dynamic_cast<Image*>(fg);
    // A fill amount grows from one edge and cannot express a thumb's start, so a filled image used
    // as a thumb is placed by anchors like other widgets.
    if (image && image->GetType() == Image::Type::Filled && thumbSize_ <= 0) {
        const bool horizontal = direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft;
        image->SetFillMethod(horizontal ? Image::FillMethod::Horizontal : Image::FillMethod::Vertical);
        image->SetFillOrigin(
            direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom ? 1 : 0);
        image->SetFillAmount(value_);
        return;
    }
    const engine::Rect f = FilledFraction();
    fg->SetAnchors({f.x, f.y}, {f.x + f.w, f.y + f.h});
    // With no extra size and no offset, the widget covers exactly the span between its anchors and
    // follows the bar when it is resized.
    fg->SetSizeDelta({0, 0});
    fg->SetPivot({0.5f, 0.5f});
    fg->SetAnchoredPosition({0, 0});
}

void ProgressBar::Draw(DrawContext& ctx) {
    const engine::Color tint = DrawColor(ctx);
    const engine::Color bg = backgroundColor_ * tint;
    if (bg.a > 0) ctx.renderer.FillRect(ctx.rect, bg);
    if (foreground_) return;  // the foreground draws the filled part
    const engine::Color fill = fillColor_ * tint;
    const engine::Rect f = FilledFraction();
    const engine::Rect& r = ctx.rect;
    const engine::Rect part{r.x + f.x * r.w, r.y + f.y * r.h, f.w * r.w, f.h * r.h};
    if (fill.a > 0 && part.w > 0 && part.h > 0) ctx.renderer.FillRect(part, fill);
}

}  // namespace ui
