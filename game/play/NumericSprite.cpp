/*
 * Shows a text by giving each character place a sprite from a map shared by all instances.
 * MakePlaces builds the hidden renderers, SetText stores the text, and RefreshUI fills the map if
 * needed, assigns sprites and hides the places left over. Places must exist before a text can
 * show.
 */
#include "game/play/NumericSprite.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Reset.h"

std::map<char, engine::Sprite>& NumericSprite::SpriteByName() {
    static std::map<char, engine::Sprite> map;
    // A static initialiser runs once, so the reset hook is registered a single time. After a reset
    // the map is empty and the next FillMap fills it again.
    static bool registered = [] {
        engine::RegisterReset([] { map.clear(); });
        return true;
    }();
    (void)registered;
    return map;
}

void NumericSprite::FillMap() {
    auto& map = SpriteByName();
    // While the map has entries, this object's own sprites are ignored, even if they differ.
    if (!map.empty()) return;
    // Of two sprites whose names start with the same character, the later one wins.
    for (const auto& s : sprites)
        if (!s.Name().empty()) map[s.Name()[0]] = s;
}

void NumericSprite::MakePlaces(int places, float height, int layer, float drop) {
    for (int i = 0; i < places; ++i) {
        auto& place = engine::GameObject::Create("digit_" + std::to_string(i), &GetGameObject());
        place.SetLayer(layer);
        // Top-left corner of each place on the row's top edge.
        place.SetLocalPosition({static_cast<float>(i) * height * 0.62f, -drop, 0});
        auto& renderer = place.AddComponent<engine::SpriteRenderer>();
        // At height 100 a place is 62.5 wide and the places start at 0, 62 and 124, so neighbours
        // overlap by half a unit.
        renderer.SetSize(engine::Vec2{height * 0.625f, height});
        renderer.SetPivot(engine::Vec2{0, 1});
        renderer.SetSortingOrder(20);
        place.SetActive(false);
        spriteObjects.push_back(&renderer);
    }
}

void NumericSprite::SetText(const std::string& text) {
    currentText = text;
    RefreshUI();
}

void NumericSprite::RefreshUI() {
    FillMap();
    const auto& map = SpriteByName();
    // A text longer than the row loses its end: "12345" on three places shows "123".
    const std::size_t n = std::min(spriteObjects.size(), currentText.size());
    for (std::size_t i = 0; i < n; ++i) {
        auto* place = spriteObjects[i];
        auto it = map.find(currentText[i]);
        if (it == map.end()) continue;
        place->SetSprite(it->second);
        place->GetGameObject().SetActive(true);
    }
    for (std::size_t i = n; i < spriteObjects.size(); ++i) spriteObjects[i]->GetGameObject().SetActive(false);
}

int NumericSprite::ShownPlaces() const {
    int shown = 0;
    for (auto* p : spriteObjects)
        if (p->GetGameObject().ActiveSelf()) ++shown;
    return shown;
}

engine::Color NumericSprite::GetColor() const {
    return spriteObjects.empty() ? engine::Color::White() : spriteObjects.front()->GetColor();
}

// Colours only the places shown now, so the text has to be set first; a place that appears later
// keeps its former colour.
void NumericSprite::SetColor(const engine::Color& color) {
    for (auto* p : spriteObjects)
        if (p->GetGameObject().ActiveSelf()) p->SetColor(color);
}
