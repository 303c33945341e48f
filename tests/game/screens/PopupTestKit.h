#pragma once

// Pieces shared by the screen and popup tests: the folder rendered frames go to,
// saving a frame there, and a stand-in screen to open popups over.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

#include "game/screens/GradientImage.h"
#include "game/screens/ProjectConstants.h"
#include "game/screens/SceneManager.h"
#include "platform/engine/Math.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/render/Image.h"
#include "platform/engine/render/ImageCodec.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/SceneController.h"
#include "platform/ui/SceneNavigator.h"
#include "platform/ui/Widget.h"

namespace testsupport {

// KEYRUN_SCREENSHOT_DIR when set, else "screenshots" beside the test binary's folder.
inline std::filesystem::path ScreenshotDir() {
    if (const char* dir = std::getenv("KEYRUN_SCREENSHOT_DIR"); dir && *dir) return dir;
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path("screenshots") : exe.parent_path().parent_path() / "screenshots";
}

// Encodes the frame as PNG into ScreenshotDir()/name. False (with a test failure) when
// it does not encode.
[[nodiscard]] inline bool SaveScreenshot(const engine::Image& frame, const std::string& name) {
    const auto png = engine::ImageCodec::EncodePng(frame);
    if (!png.Ok()) {
        ADD_FAILURE() << name << ": " << png.error;
        return false;
    }
    const auto dir = ScreenshotDir();
    std::filesystem::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.bytes.data()), std::streamsize(png.bytes.size()));
    return true;
}

// Puts one finger down and up at the centre of the object's widget; the caller runs the
// frames that deliver it.
inline void TapCentre(const engine::GameObject& object) {
    const auto* widget = ui::Widget::Of(object);
    if (!widget) {
        ADD_FAILURE() << object.Name() << " has no widget to tap";
        return;
    }
    engine::Input::InjectTap(1, widget->ScreenRect().Center());
}

// Top and bottom colours of a stand-in screen's backdrop.
struct Backdrop {
    engine::Color top;
    engine::Color bottom;
};
inline Backdrop NightBackdrop() { return {engine::Color::FromBytes(24, 22, 58), engine::Color::FromBytes(66, 30, 98)}; }
inline Backdrop DuskBackdrop() { return {engine::Color::FromBytes(24, 26, 60), engine::Color::FromBytes(64, 34, 100)}; }

// Registers `name` as a screen holding only a full-size gradient, for popups to open over.
inline void RegisterBackdropScene(const std::string& name, Backdrop colours = NightBackdrop()) {
    ui::SceneNavigator::RegisterScene(name, [name, colours](engine::GameObject& layer) {
        auto& root = engine::GameObject::Create(name, &layer);
        auto& backdrop = root.AddComponent<Nuvo::Keyrun::GradientImage>();
        backdrop.Stretch();
        backdrop.SetGradient(colours.top, colours.bottom);
        return &root.AddComponent<ui::SceneController>();
    });
}

// A world whose popups open over the home screen on a phone-sized canvas. Register the
// home and popup scenes, then call OpenHome().
template <class World>
class PopupWorld : public World {
protected:
    void OpenHome() {
        ui::Canvas::SetScreenSize(engine::Vec2{1080, 1920});
        nav_ = &engine::GameObject::Create("ScenesManager").template AddComponent<ui::SceneNavigator>();
        this->RunFrames(1);
        Nuvo::Keyrun::SceneManager::Instance()->Initialize();
        Nuvo::Keyrun::SceneManager::Instance()->OpenScene(ProjectConstants::Scenes::HomeUI);
        this->RunFrames(3);
    }
    void TearDown() override {
        ui::Canvas::SetScreenSize(std::nullopt);
        World::TearDown();
    }

    ui::SceneNavigator* nav_ = nullptr;
};

}  // namespace testsupport
