/*
 * Builds a song card in code, with the title in the upper half and a crown, a localized caption
 * and the best score on one row below. Create makes the widgets under the parent, stores the
 * labels that later calls need, and runs Layout once to fit the score beside the caption.
 * SetSongInfo then fills in the texts without running Layout again.
 */
#include "game/play/InfoTile.h"

#include <algorithm>

#include "game/play/HudGlyph.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"

namespace Nuvo::Keyrun {

using engine::Color;

InfoTile& InfoTile::Create(ui::Widget& parent, engine::Vec2 size) {
    auto& object = engine::GameObject::Create("InfoTile", &parent.GetGameObject());
    auto& card = object.AddComponent<ui::Image>();
    card.SetSizeDelta(size);
    card.SetCornerRadius(size.y * 0.32f);
    card.SetColor(Color(1, 1, 1, 0.62f));
    card.SetRaycastTarget(false);
    auto& tile = object.AddComponent<InfoTile>();

    // Sizes derive from the card height, so the card scales as a whole: a height of 100 gives a
    // pad of 18 and an icon of 28.
    const float pad = size.y * 0.18f;
    auto& title = engine::GameObject::Create("Title", &object).AddComponent<ui::Label>();
    // The anchors stretch across the card's upper half, so the size delta below is an inset: a 400
    // by 100 card leaves the title 364 wide.
    title.SetAnchors({0, 0.5f}, {1, 1});
    title.SetPivot({0, 0.5f});
    title.SetSizeDelta({-2 * pad, -pad * 0.6f});
    title.SetAnchoredPosition({pad, -pad * 0.15f});
    title.SetFontSize(size.y * 0.32f);
    title.SetBold(true);
    title.SetAlignment(engine::HAlign::Left, engine::VAlign::Middle);
    title.SetOverflow(ui::Label::Overflow::Shrink);
    title.SetColor(Color::FromBytes(46, 56, 86));
    tile.lbSongTitle = &title;

    auto& crown = engine::GameObject::Create("Crown", &object).AddComponent<HudGlyph>();
    crown.SetShape(HudGlyph::Shape::Crown);
    crown.SetStyle(HudGlyph::Gold());
    crown.SetAnchor({0, 0.27f});
    const float icon = size.y * 0.28f;
    crown.SetSizeDelta({icon * 1.15f, icon});
    crown.SetAnchoredPosition({pad + icon * 0.58f, 0});

    auto& caption = engine::GameObject::Create("Caption", &object).AddComponent<ui::Label>();
    caption.SetAnchor({0, 0.27f});
    caption.SetPivot({0, 0.5f});
    caption.SetSizeDelta({size.x * 0.3f, size.y * 0.4f});
    caption.SetAnchoredPosition({pad + icon * 1.35f, 0});
    caption.SetFontSize(size.y * 0.24f);
    caption.SetAlignment(engine::HAlign::Left, engine::VAlign::Middle);
    // The caption's width follows its translated text, so Layout measures it instead of assuming
    // one.
    caption.SetOverflow(ui::Label::Overflow::ResizeFreely);
    caption.SetColor(Color::FromBytes(110, 120, 150));
    caption.SetLocalizationKey("maingame_highscore");

    tile.caption_ = &caption;
    auto& best = engine::GameObject::Create("Best", &object).AddComponent<ui::Label>();
    best.SetAnchor({0, 0.27f});
    best.SetPivot({0, 0.5f});
    best.SetSizeDelta({size.x * 0.4f, size.y * 0.4f});
    best.SetFontSize(size.y * 0.26f);
    best.SetBold(true);
    best.SetAlignment(engine::HAlign::Left, engine::VAlign::Middle);
    best.SetColor(Color::FromBytes(226, 140, 20));
    best.SetOverflow(ui::Label::Overflow::Shrink);
    tile.lbHighScore = &best;
    tile.Layout();
    return tile;
}

// Starts the score 0.3 of the caption's font size after the caption and ends it one pad before the
// card's right edge. On a 400 by 100 card with a caption 120 wide, x is 55.8 + 120 + 7.2 = 183 and
// the width is 382 - 183 = 199. Does nothing if a label or the card is gone.
void InfoTile::Layout() {
    ui::Label* caption = caption_.Get();
    ui::Label* best = lbHighScore.Get();
    const ui::Widget* card = ui::Widget::Of(GetGameObject());
    if (!caption || !best || !card) return;
    const float x = caption->AnchoredPosition().x + caption->Size().x + caption->FontSize() * 0.3f;
    const float right = card->Size().x - card->Size().y * 0.18f;
    best->SetAnchoredPosition({x, 0});
    // A caption that reaches past the right edge gives a width of zero, not a negative one.
    best->SetSizeDelta({std::max(0.f, right - x), best->SizeDelta().y});
}

void InfoTile::SetSongInfo(const std::string& title, int score) {
    if (auto* best = lbHighScore.Get()) best->SetText(std::to_string(score));
    if (auto* label = lbSongTitle.Get()) label->SetText(title);
}

}  // namespace Nuvo::Keyrun
