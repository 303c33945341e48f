#pragma once
// A text on a canvas: its text, font, size, colour, alignment inside its rect, wrapping, overflow,
// outline and shadow.
//
// Size: PreferredSize() is the box the text takes at its font and size (wrapped at the rect's width
// when wrapping is on), measured again right after the text, font or size change, so code that sets a
// text and reads the size in the same line gets the new size. With the overflow modes ResizeFreely and
// ResizeHeight the rect itself follows at once (SetText resizes it before it returns).
//
// Font: a font name as engine::TextStyle takes it ("Fonts/fontLatin", ...). A label with no font of its
// own uses the reference font, which the game switches per language (SetReferenceFont, or a font named
// for a language in Localization): every such label switches at once.
//
// Localization: with a localization key the label shows Localization::Get(key), read when the label is
// enabled and again each time the language changes while it is enabled. With arguments the key's text is
// a composite format ("Unlocks at level {0}") filled with them each time. SetText clears the key.
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/render/Align.h"
#include "platform/engine/render/TextStyle.h"
#include "platform/ui/Widget.h"

namespace ui {

class Label : public Widget {
public:
    enum class Overflow {
        Overflow,      // drawn as it is, past the rect if it is larger
        Shrink,        // drawn smaller when it does not fit the rect (a wrapping label at the largest size
                       // whose lines, wrapped again at that size, fit)
        ResizeFreely,  // the rect takes the text's size
        ResizeHeight,  // the rect keeps its width and takes the text's height (wrapping)
    };

    static constexpr const char* DEFAULT_FONT = "Fonts/fontLatin";

    Label();
    ~Label() override;

    const std::string& Text() const { return text_; }
    void SetText(std::string text);

    // The label's own font name (empty: the reference font) and the one it draws with.
    const std::string& FontName() const { return font_; }
    const std::string& EffectiveFont() const;
    void SetFont(std::string name);
    float FontSize() const { return fontSize_; }
    void SetFontSize(float size);
    bool Bold() const { return bold_; }
    void SetBold(bool bold);

    engine::HAlign HAlignment() const { return hAlign_; }
    engine::VAlign VAlignment() const { return vAlign_; }
    void SetAlignment(engine::HAlign h, engine::VAlign v);
    bool Wrap() const { return wrap_; }
    void SetWrap(bool wrap);
    Overflow GetOverflow() const { return overflow_; }
    void SetOverflow(Overflow overflow);

    void SetOutline(float width, engine::Color color = engine::Color::Black());
    float OutlineWidth() const { return outlineWidth_; }
    void SetShadow(engine::Vec2 offset, engine::Color color);
    engine::Color ShadowColor() const { return shadowColor_; }

    const std::string& LocalizationKey() const { return key_; }
    const std::vector<std::string>& LocalizationArgs() const { return keyArgs_; }
    // Shows the key's text (formatted with `args`) now when enabled, and follows language changes; an
    // empty key stops following.
    void SetLocalizationKey(std::string key, std::vector<std::string> args = {});

    // The text's box in the label's own units at its font size.
    engine::Vec2 PreferredSize() const;
    // The size the text is drawn at in the label's own units (smaller than FontSize when shrunk).
    float DrawnFontSize() const;
    // The same for a screen of this many pixels per unit.
    float FitFontSize(float pixelsPerUnit) const;
    // The style the text is drawn with (at the label's own scale).
    engine::TextStyle Style() const;

    static void SetReferenceFont(const std::string& font);
    static const std::string& ReferenceFont();

    void Draw(DrawContext& ctx) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Changed();
    void Subscribe();
    void Unsubscribe();
    void ApplyKey();
    void FitRect();

    std::string text_;
    std::string font_;
    float fontSize_ = 40;
    bool bold_ = false;
    engine::HAlign hAlign_ = engine::HAlign::Center;
    engine::VAlign vAlign_ = engine::VAlign::Middle;
    bool wrap_ = false;
    Overflow overflow_ = Overflow::Overflow;
    float outlineWidth_ = 0;
    engine::Color outlineColor_ = engine::Color::Black();
    engine::Vec2 shadowOffset_{2, -2};
    engine::Color shadowColor_ = engine::Color::Clear();
    std::string key_;
    std::vector<std::string> keyArgs_;
    Delegate<const std::string&>::Id subscription_ = 0;

    mutable bool measured_ = false;
    mutable float measuredWrap_ = 0;
    mutable engine::Vec2 preferred_;
    // The shrunk size of a wrapping label, for the rect it was found for.
    mutable bool fitted_ = false;
    mutable engine::Vec2 fittedRect_;
    mutable float fittedScale_ = 1;
    mutable float fittedSize_ = 0;
};

}  // namespace ui
