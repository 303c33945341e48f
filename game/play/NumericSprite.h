#pragma once
// Text drawn with digit sprites, one sprite renderer per character place ("+12": three places). The
// sprite of a character is found by the first character of its name, in a map shared by every
// NumericSprite (filled by the first one from its `sprites`). Places past the text are hidden; a
// character without a sprite leaves its place as it was.
#include <map>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/SpriteRenderer.h"

class NumericSprite : public engine::Component {
public:
    std::vector<engine::SpriteRenderer*> spriteObjects;
    std::vector<engine::Sprite> sprites;

    static std::map<char, engine::Sprite>& SpriteByName();

    // `places` renderers under this object, `height` units tall, left to right from its position with
    // their top edge `drop` units below it.
    void MakePlaces(int places, float height, int layer, float drop = 0);

    const std::string& Text() const { return currentText; }
    void SetText(const std::string& text);
    engine::Color GetColor() const;
    void SetColor(const engine::Color& color);
    void RefreshUI();
    int ShownPlaces() const;

    void Awake() override { FillMap(); }

private:
    void FillMap();
    std::string currentText;
};
