#pragma once
// A container: its alpha fades everything under it (as any widget's does), and with clipping on its
// children are drawn and hit only inside its rect (nested clipping panels intersect). It draws nothing
// itself unless given a background colour.
#include "platform/engine/Math.h"
#include "platform/ui/Widget.h"

namespace ui {

class Panel : public Widget {
public:
    bool Clipping() const { return clipping_; }
    void SetClipping(bool clipping) { clipping_ = clipping; }
    engine::Color BackgroundColor() const { return background_; }
    void SetBackgroundColor(engine::Color c) { background_ = c; }

    bool ClipsChildren() const override { return clipping_; }
    void Draw(DrawContext& ctx) override;

private:
    bool clipping_ = false;
    engine::Color background_ = engine::Color::Clear();
};

}  // namespace ui
