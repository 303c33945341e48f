#pragma once
// A clean world drawn headless: a 200 x 200 software renderer installed in the render pipeline, and
// helpers for cameras whose world units are pixels.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "tests/platform/engine/render/RenderTestUtil.h"
#include "tests/support/SoftwareRenderTarget.h"
#include "tests/support/WorldFixture.h"

namespace scenetest {

using rendertest::BLACK;
using rendertest::BLUE;
using rendertest::GREEN;
using rendertest::RED;
using rendertest::WHITE;

class SceneRenderFixture : public testsupport::WorldFixture {
protected:
    static constexpr int SIZE = 200;

    void SetUp() override {
        WorldFixture::SetUp();
        target = std::make_unique<testsupport::SoftwareRenderTarget>(SIZE, SIZE);
        ASSERT_TRUE(target->Ok());
    }
    void TearDown() override {
        target.reset();
        WorldFixture::TearDown();
    }

    // A camera seeing world (0, 0)..(200, 200): world (x, y) lands on pixel (x, 200 - y).
    static engine::Camera& PixelCamera(engine::Color background = engine::Color::Black(),
                                       const std::string& name = "camera") {
        auto& o = engine::GameObject::Create(name);
        o.SetPosition({SIZE / 2.f, SIZE / 2.f, -10});
        auto& c = o.AddComponent<engine::Camera>();
        c.SetOrthographicSize(SIZE / 2.f);
        c.SetBackgroundColor(background);
        return c;
    }

    static engine::GameObject& Object(const std::string& name, float x, float y) {
        auto& o = engine::GameObject::Create(name);
        o.SetPosition({x, y, 0});
        return o;
    }

    const engine::Image& Frame() { return target->RenderFrame(); }
    // The pixel whose centre is world (x + 0.5, y + 0.5) under a PixelCamera.
    engine::Rgba8 World(int x, int y) const { return target->At(x, SIZE - 1 - y); }

    std::unique_ptr<testsupport::SoftwareRenderTarget> target;
};

#define EXPECT_WORLD(x, y, expected)                                                                     \
    EXPECT_TRUE(::rendertest::Near(World(x, y), (expected), 4))                                          \
        << "world (" << (x) << "," << (y) << ") is " << ::rendertest::Show(World(x, y)) << ", expected " \
        << ::rendertest::Show(expected)

}  // namespace scenetest
