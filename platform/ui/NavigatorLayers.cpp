/*
 * Builds a canvas with four sibling groups and keeps touches from passing two full-screen
 * blockers, the shield among the popups and the loading overlay above everything. Build comes
 * first: until then the references are empty, so the show, hide and place calls change no object.
 * PlaceShield moves the shield as the top popup changes, and IsBlocked then reads that same
 * sibling order to tell which targets lie beneath it.
 */
#include "platform/ui/NavigatorLayers.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

namespace ui {
namespace {

// A full-screen image that swallows touches.
void MakeBlocker(engine::GameObject& object, engine::Color color) {
    auto& image = object.AddComponent<Image>();
    image.Stretch();
    image.SetColor(color);
    image.SetBlocker(true);
}

// The object counts as inside itself, and a null object is inside nothing.
bool IsInside(const engine::GameObject* object, const engine::GameObject* ancestor) {
    for (const engine::GameObject* o = object; o; o = o->Parent())
        if (o == ancestor) return true;
    return false;
}

}  // namespace

void NavigatorLayers::Build(engine::GameObject& root) {
    if (Built()) return;
    auto& canvas = engine::GameObject::Create("Canvas", &root);
    canvas.AddComponent<ui::Canvas>();
    canvas_ = canvas;
    // The overlay's layer is made first; sibling order then puts it last, on top of everything.
    auto& loading = engine::GameObject::Create("Loading", &canvas);
    loading_ = loading;
    auto& overlay = engine::GameObject::Create("LoadingOverlay", &loading);
    overlay.SetActive(false);
    MakeBlocker(overlay, engine::Color(0, 0, 0, 0));
    overlay_ = overlay;

    auto& screens = engine::GameObject::Create("Screens", &canvas);
    auto& menu = engine::GameObject::Create("Menu", &canvas);
    auto& popups = engine::GameObject::Create("Popups", &canvas);
    screens_ = screens;
    menu_ = menu;
    popups_ = popups;
    auto& shield = engine::GameObject::Create("Shield", &popups);
    shield.SetActive(false);
    MakeBlocker(shield, shieldColor_);
    shield_ = shield;
    // Loading was created before the other three groups, so it has to be moved behind them in the
    // sibling list to be drawn over them.
    loading.SetSiblingIndex(static_cast<int>(canvas.Children().size()));
}

ui::Canvas* NavigatorLayers::UiCanvas() const {
    return canvas_ ? canvas_->GetComponent<ui::Canvas>() : nullptr;
}
Image* NavigatorLayers::ShieldImage() const {
    return shield_ ? shield_->GetComponent<Image>() : nullptr;
}
Image* NavigatorLayers::LoadingOverlayImage() const {
    return overlay_ ? overlay_->GetComponent<Image>() : nullptr;
}

// The colour is kept even when no shield exists yet, because Build paints the new shield with it.
void NavigatorLayers::SetShieldColor(engine::Color color) {
    shieldColor_ = color;
    if (Image* image = ShieldImage()) image->SetColor(color);
}

void NavigatorLayers::PlaceShield(engine::GameObject* topPopup) {
    auto* shield = shield_.Get();
    if (!shield) return;
    // A popup that is not a direct child of the popup layer hides the shield too, since sibling
    // indices compare only under one parent.
    if (!topPopup || topPopup->Parent() != popups_.Get()) {
        shield->SetActive(false);
        return;
    }
    // Right under the popup: take the shield out, then insert it at the popup's place.
    shield->SetSiblingIndex(static_cast<int>(popups_->Children().size()));
    // With children A, shield, B and B on top, the first move gives A, B, shield; B is now at 1,
    // and inserting there gives A, shield, B. Without the first move B's index would still count
    // the shield, which would land above B.
    shield->SetSiblingIndex(topPopup->SiblingIndex());
    shield->SetActive(true);
}

bool NavigatorLayers::ShieldShown() const {
    return shield_ && shield_->ActiveSelf();
}

// Blocking depends on the overlay being active, not on its alpha, so IsBlocked reports touches as
// swallowed even at alpha 0.
void NavigatorLayers::ShowLoadingOverlay(float alpha) {
    overlayAlpha_ = alpha;
    if (Image* image = LoadingOverlayImage()) image->SetColor(engine::Color(0, 0, 0, alpha));
    if (overlay_) overlay_->SetActive(true);
}

void NavigatorLayers::HideLoadingOverlay() {
    if (overlay_) overlay_->SetActive(false);
}

bool NavigatorLayers::LoadingOverlayShown() const {
    return overlay_ && overlay_->ActiveSelf();
}

bool NavigatorLayers::IsBlocked(engine::Vec2 /*screenPosition*/, const engine::GameObject* target) const {
    // Both blockers cover the whole screen, so the position does not matter here.
    if (LoadingOverlayShown() && !IsInside(target, overlay_.Get())) return true;
    if (!ShieldShown()) return false;
    // The target is traced up to its ancestor directly under the popup layer, whose index is
    // compared with the shield's. With A at 0, the shield at 1 and B at 2, a button in A is
    // blocked and one in B is not.
    if (target && IsInside(target, popups_.Get())) {
        // Above the shield: the shield's later siblings (the top popup).
        const engine::GameObject* child = target;
        while (child->Parent() != popups_.Get()) child = child->Parent();
        return child->SiblingIndex() < shield_->SiblingIndex();
    }
    // Targets outside the popup layer, and a null target, count as below the shield.
    return true;
}

}  // namespace ui
