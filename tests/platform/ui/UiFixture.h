#pragma once
// A clean world with a recording renderer standing in for the window, and helpers to build a canvas tree
// and to touch it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/render/NullRenderer.h"
#include "platform/engine/render/RenderPipeline.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Widget.h"
#include "tests/support/WorldFixture.h"

namespace uitest {

class UiFixture : public testsupport::WorldFixture {
protected:
    // A 540 x 960 screen: canvas units are two pixels each (1080 x 1920 reference).
    void SetUp() override {
        WorldFixture::SetUp();
        renderer = std::make_shared<engine::NullRenderer>(540, 960);
        engine::RenderPipeline::SetRenderer(renderer);
    }

    void SetScreen(int width, int height) {
        renderer = std::make_shared<engine::NullRenderer>(width, height);
        engine::RenderPipeline::SetRenderer(renderer);
    }

    ui::Canvas& MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        auto& go = engine::GameObject::Create(name);
        auto& canvas = go.AddComponent<ui::Canvas>();
        canvas.SetSortingOrder(sortingOrder);
        return canvas;
    }

    // A child object with a widget of type T, placed at `position` (canvas-like units of its parent) with
    // this size.
    template <class T>
    T& Make(engine::GameObject& parent, const std::string& name, engine::Vec2 position = {},
            engine::Vec2 size = {100, 100}) {
        auto& go = engine::GameObject::Create(name, &parent);
        auto& w = go.AddComponent<T>();
        w.SetSizeDelta(size);
        w.SetAnchoredPosition(position);
        return w;
    }
    template <class T>
    T& Make(engine::Component& parent, const std::string& name, engine::Vec2 position = {},
            engine::Vec2 size = {100, 100}) {
        return Make<T>(parent.GetGameObject(), name, position, size);
    }

    // The screen point (pixels, y up) at a widget's centre.
    static engine::Vec2 CentreOf(const ui::Widget& w) { return w.ScreenRect().Center(); }

    void Press(engine::Vec2 at, int finger = 1) {
        engine::Input::InjectTouchBegin(finger, at);
        RunFrames(1);
    }
    void MoveTo(engine::Vec2 at, int finger = 1) {
        engine::Input::InjectTouchMove(finger, at);
        RunFrames(1);
    }
    void Release(engine::Vec2 at, int finger = 1) {
        engine::Input::InjectTouchEnd(finger, at);
        RunFrames(1);
    }
    void Tap(engine::Vec2 at, int finger = 1) {
        Press(at, finger);
        Release(at, finger);
    }
    // A drag from `from` to `to` in `steps` frames, without lifting the finger.
    void Drag(engine::Vec2 from, engine::Vec2 to, int steps, int finger = 1) {
        Press(from, finger);
        for (int i = 1; i <= steps; ++i) MoveTo(from + (to - from) * (float(i) / float(steps)), finger);
    }

    std::shared_ptr<engine::NullRenderer> renderer;
};

}  // namespace uitest
