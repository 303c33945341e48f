/*
 * Holds a text with its style, works out the size it needs and hands it to the renderer. Setters
 * that can alter the measured size end in Changed, which drops the cached measurement and refits
 * the rect; alignment, outline and shadow are just stored and read when drawing. Localized text
 * comes in through ApplyKey, on enabling and on language changes. Live labels are kept in a shared
 * list, which is how a new reference font reaches those without a font of their own.
 */
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Reset.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/TextCache.h"
#include "platform/ui/Localization.h"

namespace ui {

using engine::Vec2;

namespace {

struct Shared {
    std::string referenceFont = Label::DEFAULT_FONT;
    std::vector<Label*> labels;  // every live label
};

// Created on first use and never deleted, so a label destroyed during program exit can still take
// itself off the list.
Shared& G() {
    static Shared* s = [] {
        auto* sh = new Shared();
        // Live labels belong to the world being dropped and leave the list as they go.
        engine::RegisterReset([] { G().referenceFont = Label::DEFAULT_FONT; });
        return sh;
    }();
    return *s;
}

}  // namespace

Label::Label() {
    SetSizeDelta({400, 60});
    G().labels.push_back(this);
}

Label::~Label() {
    // The language handler captures this, so it has to go before the label does.
    Unsubscribe();
    auto& l = G().labels;
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

void Label::SetReferenceFont(const std::string& font) {
    auto& g = G();
    if (g.referenceFont == font) return;
    g.referenceFont = font;
    for (Label* l : g.labels)
        if (l->font_.empty()) l->Changed();
}

const std::string& Label::ReferenceFont() {
    return G().referenceFont;
}

const std::string& Label::EffectiveFont() const {
    return font_.empty() ? G().referenceFont : font_;
}

void Label::SetText(std::string text) {
    // The key goes before the equality test: setting the very text already shown still detaches
    // the label from its localization key.
    if (!key_.empty()) {
        Unsubscribe();
        key_.clear();
        keyArgs_.clear();
    }
    if (text == text_) return;
    text_ = std::move(text);
    Changed();
}

void Label::SetFont(std::string name) {
    if (name == font_) return;
    font_ = std::move(name);
    Changed();
}

void Label::SetFontSize(float size) {
    if (size == fontSize_) return;
    fontSize_ = std::max(0.f, size);
    Changed();
}

void Label::SetBold(bool bold) {
    if (bold == bold_) return;
    bold_ = bold;
    Changed();
}

void Label::SetAlignment(engine::HAlign h, engine::VAlign v) {
    // No Changed here: the cached size stays and Draw picks up the new alignment.
    hAlign_ = h;
    vAlign_ = v;
}

void Label::SetWrap(bool wrap) {
    if (wrap == wrap_) return;
    wrap_ = wrap;
    Changed();
}

void Label::SetOverflow(Overflow overflow) {
    overflow_ = overflow;
    Changed();
}

void Label::SetOutline(float width, engine::Color color) {
    outlineWidth_ = std::max(0.f, width);
    outlineColor_ = color;
}

void Label::SetShadow(Vec2 offset, engine::Color color) {
    shadowOffset_ = offset;
    shadowColor_ = color;
}

void Label::SetLocalizationKey(std::string key, std::vector<std::string> args) {
    key_ = std::move(key);
    keyArgs_ = std::move(args);
    // The text shown last stays; it just stops following the language.
    if (key_.empty()) {
        Unsubscribe();
        return;
    }
    // A disabled label only stores the key; OnEnable subscribes and applies it later.
    if (IsActiveAndEnabled()) {
        Subscribe();
        ApplyKey();
    }
}

void Label::OnEnable() {
    if (key_.empty()) return;
    Subscribe();
    ApplyKey();
}

void Label::OnDisable() {
    Unsubscribe();
}

void Label::Subscribe() {
    // An id of 0 means not subscribed. OnEnable and SetLocalizationKey can both get here, and the
    // test keeps it to one handler.
    if (subscription_) return;
    // The handler reads key_ and keyArgs_ when it runs, so changing the key needs no new
    // subscription.
    subscription_ = Localization::OnLanguageChanged().Add([this](const std::string&) { ApplyKey(); });
}

void Label::Unsubscribe() {
    if (!subscription_) return;
    Localization::OnLanguageChanged().Remove(subscription_);
    subscription_ = 0;
}

void Label::ApplyKey() {
    if (key_.empty()) return;
    std::string text = Localization::Get(key_);
    if (!keyArgs_.empty()) {
        std::vector<engine::FormatArg> args(keyArgs_.begin(), keyArgs_.end());
        text = engine::FormatArgs(engine::Culture::Current(), text, args);
    }
    if (text == text_) return;
    // Written directly, because SetText would clear the key being applied.
    text_ = std::move(text);
    Changed();
}

engine::TextStyle Label::Style() const {
    engine::TextStyle s;
    s.font = EffectiveFont();
    s.size = fontSize_;
    s.bold = bold_;
    s.hAlign = hAlign_;
    s.vAlign = vAlign_;
    s.color = GetColor();
    s.outlineWidth = outlineWidth_;
    s.outlineColor = outlineColor_;
    // The y sign flips on the way to the renderer: an offset of {2, -2} goes out as {2, 2}. Draw
    // does the same.
    s.shadowOffset = {shadowOffset_.x, -shadowOffset_.y};
    s.shadowColor = shadowColor_;
    return s;
}

Vec2 Label::PreferredSize() const {
    // 0 stands for no wrapping, so a wrapping label with an empty rect uses at least 1.
    const float wrapWidth = wrap_ ? std::max(1.f, LocalRect().w) : 0.f;
    // The wrap width is part of the cache test because the rect can change width without a call to
    // Changed.
    if (measured_ && measuredWrap_ == wrapWidth) return preferred_;
    engine::TextStyle s = Style();
    s.wrapWidth = wrapWidth;
    preferred_ = text_.empty() ? Vec2{0, 0} : engine::TextCache::Shared().Measure(text_, s, 1);
    measuredWrap_ = wrapWidth;
    measured_ = true;
    return preferred_;
}

float Label::DrawnFontSize() const { return FitFontSize(1); }

float Label::FitFontSize(float pixelsPerUnit) const {
    if (overflow_ != Overflow::Shrink || text_.empty()) return fontSize_;
    const bool remeasured = !measured_;
    const Vec2 pref = PreferredSize();
    const engine::Rect r = LocalRect();
    float f = 1;
    // The tighter axis decides: a 400 x 50 text in a 200 x 60 rect gives f = 0.5, so a font size
    // of 40 becomes 20.
    if (pref.x > r.w && pref.x > 0) f = std::min(f, r.w / pref.x);
    if (pref.y > r.h && pref.y > 0) f = std::min(f, r.h / pref.y);
    const float scaled = fontSize_ * std::max(0.f, f);
    // Without wrapping, plain scaling is the answer. The negated comparison also turns away a NaN
    // scale.
    if (!wrap_ || f >= 1 || scaled <= 0 || !(pixelsPerUnit > 0)) return scaled;
    // Smaller text wraps into fewer lines: the largest size whose own wrapping fits the rect, measured at
    // the screen's pixels (fonts come in whole pixel sizes; an object's passing scale is left out).
    if (!remeasured && fitted_ && fittedRect_ == Vec2{r.w, r.h} && fittedScale_ == pixelsPerUnit) return fittedSize_;
    const float k = pixelsPerUnit;
    engine::TextStyle s = Style();
    s.wrapWidth = std::max(1.f, r.w);
    const auto fits = [&](float size) {
        s.size = size;
        const Vec2 m = engine::TextCache::Shared().Measure(text_, s, k);
        return m.x <= r.w && m.y <= r.h;
    };
    float lo = scaled, hi = fontSize_;  // lo fits: the lines at full size, only smaller
    // Bisection between a size that fits and the full size. From 20 to 40 at k = 1 the gap goes
    // 20, 10, 5, 2.5, 1.25, 0.625 and the loop ends after five steps; at a larger k the cap of six
    // leaves 1/64 of the gap.
    for (int i = 0; i < 6 && (hi - lo) * k > 1; ++i) {  // to a pixel
        const float mid = (lo + hi) / 2;
        (fits(mid) ? lo : hi) = mid;
    }
    fitted_ = true;
    fittedRect_ = {r.w, r.h};
    fittedScale_ = k;
    // lo, not the midpoint: it is the largest size tried that is known to fit.
    fittedSize_ = lo;
    return fittedSize_;
}

void Label::Changed() {
    // Must come before FitRect, which reads PreferredSize and would otherwise get the old text's
    // size.
    measured_ = false;
    FitRect();
}

void Label::FitRect() {
    if (overflow_ == Overflow::ResizeFreely) {
        SetSize(PreferredSize());
    } else if (overflow_ == Overflow::ResizeHeight) {
        SetSize({LocalRect().w, PreferredSize().y});
    }
}

void Label::Draw(DrawContext& ctx) {
    if (text_.empty()) return;
    engine::TextStyle s = Style();
    // A mirrored canvas has a negative scale; the text size must stay positive.
    const float k = std::abs(ctx.scale.y);
    s.size = FitFontSize(ctx.pixelsPerUnit) * k;
    if (s.size <= 0) return;
    s.color = DrawColor(ctx);
    const float alpha = s.color.a;
    s.outlineWidth = outlineWidth_ * k;
    // Outline and shadow fade with the text: at a text alpha of 0.5, a shadow alpha of 0.8 is
    // drawn at 0.4.
    s.outlineColor.a *= alpha;
    s.shadowOffset = {shadowOffset_.x * k, -shadowOffset_.y * k};
    s.shadowColor.a *= alpha;
    s.wrapWidth = wrap_ ? ctx.rect.w : 0;
    const engine::Rect& r = ctx.rect;
    Vec2 at;
    // The point passed on lies on the rect's edge or centre line that matches the alignment: x =
    // 100 and w = 200 give 200 for Center. Rect y grows upward, so Top is r.y + r.h.
    switch (hAlign_) {
        case engine::HAlign::Left:
            at.x = r.x;
            break;
        case engine::HAlign::Center:
            at.x = r.x + r.w / 2;
            break;
        case engine::HAlign::Right:
            at.x = r.x + r.w;
            break;
    }
    switch (vAlign_) {
        case engine::VAlign::Top:
            at.y = r.y + r.h;
            break;
        case engine::VAlign::Middle:
            at.y = r.y + r.h / 2;
            break;
        case engine::VAlign::Bottom:
            at.y = r.y;
            break;
    }
    ctx.renderer.DrawText(text_, at, s);
}

}  // namespace ui
