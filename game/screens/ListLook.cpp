/*
 * Builds list-screen widgets in code: a scroll bar wired to its list, and the song row card. A row
 * has two faces, Unlocked and Locked, laid over the same area, with banners above both. The
 * builder makes every part once, leaves the song texts empty and stores references to the parts in
 * SongItemView, which works with them from then on. Presses come back to that component through
 * two buttons, one on the whole card and one on the price.
 */
#include "game/screens/ListLook.h"

#include <string>

#include "game/foundation/ScreenLook.h"
#include "game/play/HudGlyphMark.h"
#include "game/screens/ParallaxHelper.h"
#include "game/screens/SongItemView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toggle.h"

namespace Nuvo::Keyrun::ListLook {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using ScreenLook::Box;
using ScreenLook::FitText;
using ScreenLook::Group;
using ScreenLook::Make;

const Color CARD_EDGE = Color::FromBytes(218, 220, 242);
const Color NEW = Color::FromBytes(104, 224, 150);
const Color LOCK = Color::FromBytes(120, 112, 170);
const Color LOCK_HOLE = Color::FromBytes(244, 244, 253);
// At alpha 0.55 the card's number and title still show through the veil.
const Color VEIL = Color(0.93f, 0.93f, 0.99f, 0.55f);

constexpr float W = SONG_ROW_WIDTH;
constexpr float H = SONG_ROW_HEIGHT;

// A result mark whose presses go through to the card.
ui::Toggle& Mark(const std::string& name, GameObject& parent, HudGlyph::Shape shape, Vec2 size, Vec2 position) {
    auto& toggle = MakeMark(name, parent, shape, size, position);
    toggle.SetEnabled(false);
    return toggle;
}

// A padlock drawn from rounded boxes.
void Padlock(GameObject& parent, Vec2 at) {
    GameObject& lock = Group("Padlock", parent, {60, 70}, at);
    // The order makes the shape: the pale hole is painted over the shackle, leaving an arch 9
    // units thick, and the body then covers the arch's lower ends. The shackle spans y -9 to 37,
    // the hole -4 to 28 and the body -33 to 9.
    Box("Shackle", lock, {40, 46}, {0, 14}, LOCK, 20);
    Box("Hole", lock, {22, 32}, {0, 12}, LOCK_HOLE, 11);
    Box("Body", lock, {58, 42}, {0, -12}, LOCK, 10);
    Box("Keyhole", lock, {10, 14}, {0, -12}, LOCK_HOLE, 5);
}

// Shows its scroll bar only while there is something to scroll (the thumb shorter than the bar).
class ScrollBarWhenScrollable : public engine::Component {
public:
    engine::Ref<ui::ProgressBar> bar;

protected:
    void LateUpdate() override {
        // This component sits on the bar's own object, so the bar is hidden by alpha and the
        // object stays active to keep receiving LateUpdate. The 0.999 limit absorbs float rounding
        // when the thumb fills the bar.
        if (auto* shown = bar.Get()) shown->SetAlpha(shown->ThumbSize() < 0.999f ? 1.0f : 0.0f);
    }
};

}  // namespace

ui::ProgressBar& ParallaxScrollBar(ui::ScrollView& list) {
    auto& bar = Make<ui::ProgressBar>("ScrollBar", list.GetGameObject(), {8, 0}, {-26, 0});
    // Along the right edge, from 16 under the list's top to the tab bar's clearance over its bottom.
    bar.SetAnchors({1, 0}, {1, 1});
    // The vertical anchors stretch the bar, so this delta is taken off the list's height, and the
    // offset below moves the shorter bar's centre. If the list were 1000 high and the clearance
    // 200, the bar would be 784 high with its centre at 92, reaching from -300 to 484: 200 above
    // the list's bottom and 16 below its top.
    bar.SetSizeDelta({8, -(ScreenLook::TAB_BAR_CLEARANCE + 16)});
    bar.SetAnchoredPosition({-26, (ScreenLook::TAB_BAR_CLEARANCE - 16) / 2});
    // The bar only indicates the position; it does not take presses or drags itself.
    bar.SetRaycastTarget(false);
    bar.SetDirection(ui::ProgressBar::Direction::TopToBottom);
    bar.SetBackgroundColor(Color(1, 1, 1, 0.06f));
    auto& thumb = Box("Thumb", bar.GetGameObject(), {0, 0}, {0, 0}, Color(1, 1, 1, 0.34f), 4);
    bar.SetForeground(&thumb);
    list.SetScrollBar(&bar);
    bar.GetGameObject().AddComponent<ScrollBarWhenScrollable>().bar = &bar;
    list.GetGameObject().AddComponent<ParallaxHelper>().scrollBarForObject = &bar;
    return bar;
}

SongItemView& BuildSongRow(GameObject& parent, const SongRowColors& colors) {
    auto& card = Make<ui::Image>("SongRow", parent, {W, H}, {0, 0});
    card.SetColor(ScreenLook::CARD);
    card.SetCornerRadius(36);
    GameObject& object = card.GetGameObject();
    auto& row = object.AddComponent<SongItemView>();
    // The click handlers keep this Ref and test it on each press, because a handler must not call
    // a row that is gone.
    engine::Ref<SongItemView> self(&row);
    auto& play = object.AddComponent<ui::Button>();
    play.SetColors(Color::White(), Color(0.86f, 0.9f, 1, 1), Color(0.8f, 0.8f, 0.8f, 0.6f));
    play.onClick.Add([self] {
        // The whole card is the play control while the song is playable.
        if (auto* item = self.Get(); item && !item->IsShowingLocked()) item->OnSongItemClicked();
    });
    // W - 72 leaves 36 units free at each end, the same as the card's corner radius, so the strip
    // stays clear of the rounded corners.
    Box("Edge", object, {W - 72, 6}, {0, -H / 2 + 3}, CARD_EDGE, 3);

    // A radius of half the side turns the box into a disc. Centred at -402, its left edge is at
    // -450, 30 units inside the card's edge at -480.
    auto& number = Box("Index", object, {96, 96}, {-402, 0}, colors.ink, 48);
    row.lbIndex = &FitText("Value", number.GetGameObject(), "", 42, {90, 96}, {0, 0}, Color::White(),
                           engine::HAlign::Center, true);
    row.lbSongTitle = &FitText("Title", object, "", 44, {450, 60}, {-115, 28}, colors.ink, engine::HAlign::Left, true);
    row.lbAuthor = &FitText("Author", object, "", 32, {450, 46}, {-115, -32}, ScreenLook::MUTED, engine::HAlign::Left);

    GameObject& unlocked = Group("Unlocked", object, {W, H}, {0, 0});
    // Star and crown of the same index share one place, at x 184, 236 and 288, which is why the
    // crowns start hidden. Both lists are filled in the same left-to-right order.
    for (int i = 0; i < 3; ++i) {
        const Vec2 at{184 + 52.0f * float(i), 0};
        row.starImages.emplace_back(&Mark("Star" + std::to_string(i + 1), unlocked, HudGlyph::Shape::Star, {48, 48}, at));
        auto& crown = Mark("Crown" + std::to_string(i + 1), unlocked, HudGlyph::Shape::Crown, {50, 44}, at);
        crown.GetGameObject().SetActive(false);
        row.crownImages.emplace_back(&crown);
    }
    auto& playPill = Box("Play", unlocked, {128, 100}, {402, 0}, ScreenLook::CYAN, 50);
    FitText("Mark", playPill.GetGameObject(), "\xE2\x96\xB6", 46, {128, 100}, {5, 0}, colors.ink);
    row.unlockedGroup = &unlocked;

    GameObject& locked = Group("Locked", object, {W, H}, {0, 0});
    // The veil is made first so that the padlock, level text and buy button lie over it and are
    // not tinted.
    Box("Veil", locked, {W, H}, {0, 0}, VEIL, 36);
    Padlock(locked, {160, -2});
    row.lblLevelUnlockReq = &FitText("UnlockLevel", locked, "", 28, {292, 40}, {330, 50}, ScreenLook::MUTED);
    auto& buy = Make<ui::Image>("Buy", locked, {206, 78}, {366, -20});
    buy.SetColor(colors.gold);
    buy.SetCornerRadius(39);
    Box("Shine", buy.GetGameObject(), {170, 28}, {0, 16}, Color(1, 1, 1, 0.28f), 14);
    MakeGlyph("Gem", buy.GetGameObject(), HudGlyph::Shape::Gem, HudGlyph::Gem(), {44, 38}, {-58, 0});
    row.priceRuby = &FitText("Price", buy.GetGameObject(), "", 36, {130, 78}, {22, 0}, colors.ink,
                             engine::HAlign::Center, true);
    // On a locked card this is the only press that acts, since the card's own handler ignores
    // presses while IsShowingLocked() holds.
    auto& buyButton = buy.GetGameObject().AddComponent<ui::Button>();
    buyButton.SetColors(Color::White(), Color(0.85f, 0.8f, 0.7f, 1), Color(0.8f, 0.8f, 0.8f, 0.6f));
    buyButton.onClick.Add([self] {
        if (auto* item = self.Get()) item->OnSongBuyItemClicked();
    });
    row.lockedGroup = &locked;
    locked.SetActive(false);

    // Both banners take the same place, just over the top of the index disc (y 40 to 76 against
    // the disc's 48), so they would cover each other if shown together. Each starts hidden.
    auto banner = [&](const char* name, const char* text, const char* key, Color color) -> ui::Widget& {
        auto& tag = Box(name, object, {92, 36}, {-402, 58}, color, 18);
        ScreenLook::Keyed(
            FitText("Text", tag.GetGameObject(), text, 24, {92, 36}, {0, 0}, Color::White(), engine::HAlign::Center, true),
            key);
        tag.GetGameObject().SetActive(false);
        return tag;
    };
    row.bannerHot = &banner("BannerHot", "HOT", "song_badge_hot", colors.hot);
    row.bannerNew = &banner("BannerNew", "NEW", "song_badge_new", NEW);
    return row;
}

}  // namespace Nuvo::Keyrun::ListLook
