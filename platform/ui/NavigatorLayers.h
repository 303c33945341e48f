#pragma once
// The navigator's layers: child objects of one UI canvas, drawn in this order (later on top):
//   Screens, Menu, Popups (the shield, then the open popups), Loading (the loading overlay).
// The layers are plain groups covering the canvas; a scene's root goes under one of them.
// The shield is a full-screen blocking image in the shield colour right under the top popup: touches
// on it reach nothing below (screens, the menu layer, covered popups), and the event system reports
// them as blocked (EventSystem::IsBlocked), so game code reading raw touches (the playfield) leaves
// them alone. The loading overlay is a full-screen blocking image over everything.
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace ui {

class Canvas;
class Image;

class NavigatorLayers {
public:
    // Makes the canvas under root and its layers, the loading overlay first.
    void Build(engine::GameObject& root);
    bool Built() const { return static_cast<bool>(canvas_); }

    engine::GameObject* Canvas() const { return canvas_.Get(); }
    ui::Canvas* UiCanvas() const;
    ui::Image* ShieldImage() const;
    ui::Image* LoadingOverlayImage() const;
    engine::GameObject* Screens() const { return screens_.Get(); }
    engine::GameObject* Menu() const { return menu_.Get(); }
    engine::GameObject* Popups() const { return popups_.Get(); }
    engine::GameObject* Loading() const { return loading_.Get(); }
    engine::GameObject* Shield() const { return shield_.Get(); }
    engine::GameObject* LoadingOverlay() const { return overlay_.Get(); }

    // Puts the shield right under this popup (a child of Popups), or hides it when null.
    void PlaceShield(engine::GameObject* topPopup);
    bool ShieldShown() const;
    void SetShieldColor(engine::Color color);
    engine::Color ShieldColor() const { return shieldColor_; }

    void ShowLoadingOverlay(float alpha);
    void HideLoadingOverlay();
    bool LoadingOverlayShown() const;
    float LoadingOverlayAlpha() const { return overlayAlpha_; }

    // True when a touch at this screen position (pixels, y up) aimed at `target` would be swallowed: by
    // the loading overlay, or by the shield when target lies below it (a screen, the menu layer, a
    // covered popup, or anything outside the layers such as the playfield). Both cover the whole screen.
    bool IsBlocked(engine::Vec2 screenPosition, const engine::GameObject* target = nullptr) const;

private:
    engine::Ref<engine::GameObject> canvas_, screens_, menu_, popups_, loading_, shield_, overlay_;
    engine::Color shieldColor_{0, 0, 0, 0.7f};
    float overlayAlpha_ = 0;
};

}  // namespace ui
