#pragma once
// A bar showing a value from 0 to 1 across its rect, in one of four directions.
//
// With a foreground widget (a child, usually an Image) the bar moves it: a filled image gets the value
// as its fill amount; any other widget is stretched over the filled part (its anchors are set). Without
// one the bar draws FillColor() over the filled part itself. BackgroundColor() (clear by default) is drawn
// under it either way; the widget's own colour tints both (and its alpha, as always, the children).
// As a scroll bar (SetThumbSize > 0) the foreground is a thumb of that fraction of the length, and the
// value is its place: 0 at the start (the top or the left), 1 at the end.
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Delegate.h"
#include "platform/ui/Widget.h"

namespace ui {

class ProgressBar : public Widget {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Delegate<float> onValueChanged;

    float Value() const { return value_; }
    // Clamped to 0..1; raises onValueChanged when it changed.
    void SetValue(float value);
    void SetProgress(float value) { SetValue(value); }

    Direction GetDirection() const { return direction_; }
    void SetDirection(Direction d);
    Widget* Foreground() const { return foreground_.Get(); }
    void SetForeground(Widget* foreground);
    engine::Color FillColor() const { return fillColor_; }
    void SetFillColor(engine::Color c) { fillColor_ = c; }
    engine::Color BackgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(engine::Color c) { backgroundColor_ = c; }
    float ThumbSize() const { return thumbSize_; }
    void SetThumbSize(float size);

    // The filled part (or the thumb) as fractions of the rect: x, y of its lower-left corner, w, h.
    engine::Rect FilledFraction() const;

    void Draw(DrawContext& ctx) override;

protected:
    void UpdateForeground();

private:
    float value_ = 0;
    Direction direction_ = Direction::LeftToRight;
    engine::Ref<Widget> foreground_;
    engine::Color fillColor_ = engine::Color::White();
    engine::Color backgroundColor_ = engine::Color::Clear();
    float thumbSize_ = 0;
};

}  // namespace ui
