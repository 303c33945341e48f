/*
 * Feeds text, keys and taps to an input field and checks its text, focus, placeholder and events.
 * The fixture puts the field on an image with two labels and stores what each event reports, so
 * tests can compare order and number as well as content. Injected input takes effect when a frame
 * runs, which is why the helpers run frames themselves. Typed text counts only while the field has
 * focus, so tests tap it or call Focus first.
 */
#include <string>
#include <vector>

#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

using engine::Vec2;

// A message field with its text and placeholder labels, and an empty spot elsewhere on the screen.
class InputFieldTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        auto& canvas = MakeCanvas();
        background = &Make<ui::Image>(canvas, "Message", {0, 300}, {800, 120});
        Make<ui::Label>(*background, "Text", {}, {780, 100});
        auto& placeholder = Make<ui::Label>(*background, "Placeholder", {}, {780, 100});
        placeholder.SetText("Type a message");
        // The labels exist before the field is added and are never handed to it; the field finds
        // them itself.
        field = &background->GetGameObject().AddComponent<ui::InputField>();
        field->onValueChanged.Add([this](const std::string& t) { changes.push_back(t); });
        field->onSubmit.Add([this](const std::string& t) { submitted.push_back(t); });
        field->onEndEdit.Add([this](const std::string& t) { ended.push_back(t); });
    }
    void Type(const std::string& text) {
        engine::Input::InjectText(text);
        RunFrames(1);
    }
    // Press and release get a frame each, so repeated calls arrive as separate key presses.
    void Key(engine::Key key) {
        engine::Input::InjectKey(key, true);
        RunFrames(1);
        engine::Input::InjectKey(key, false);
        RunFrames(1);
    }
    bool PlaceholderShown() const { return field->Placeholder()->GetGameObject().ActiveSelf(); }

    ui::Image* background = nullptr;
    ui::InputField* field = nullptr;
    std::vector<std::string> changes, submitted, ended;
};

TEST_F(InputFieldTest, TypingAfterATapFillsTheTextAndHidesThePlaceholder) {
    ASSERT_NE(field->TextLabel(), nullptr);
    ASSERT_NE(field->Placeholder(), nullptr);
    EXPECT_TRUE(PlaceholderShown());
    // Text typed without focus is dropped, not held back: the first recorded change after the tap
    // is just "Hé".
    Type("ignored");
    EXPECT_EQ(field->Text(), "") << "not focused yet";

    Tap(CentreOf(*background));
    EXPECT_TRUE(field->IsFocused());
    EXPECT_EQ(ui::EventSystem::Get().Selected(), field);
    Type("Hé");
    Type("llo");
    EXPECT_EQ(field->Text(), "Héllo");
    EXPECT_FALSE(PlaceholderShown());
    // One event per typed piece, each carrying the whole text so far.
    EXPECT_EQ(changes, (std::vector<std::string>{"Hé", "Héllo"}));
    const std::string shown = field->TextLabel()->Text();
    // The label may show a caret at the end depending on when it is read; the field's own text
    // never includes it.
    EXPECT_TRUE(shown == "Héllo" || shown == "Héllo|") << shown;

    // "Héllo" is five characters but six bytes. Deleting four bytes would leave "H" and half of
    // the é.
    for (int i = 0; i < 4; ++i) Key(engine::Key::Backspace);
    EXPECT_EQ(field->Text(), "H") << "the two-byte é goes as one character";
    Key(engine::Key::Backspace);
    EXPECT_EQ(field->Text(), "");
    EXPECT_TRUE(PlaceholderShown());
}

TEST_F(InputFieldTest, CharacterLimitCountsCharactersAndControlsAreDropped) {
    field->SetCharacterLimit(5);
    field->Focus();
    Type("ab\tc\x7f");
    EXPECT_EQ(field->Text(), "abc");
    // Three places are already taken, so the first two characters are accepted and the rest cut
    // off; the input is not refused as a whole.
    Type("日本語です");
    EXPECT_EQ(field->Text(), "abc日本");
    EXPECT_EQ(ui::InputField::CharacterCount(field->Text()), 5u);
    field->SetText("123456789");
    EXPECT_EQ(field->Text(), "12345");
    // Lowering the limit trims the existing text at once.
    field->SetCharacterLimit(2);
    EXPECT_EQ(field->Text(), "12");
}

TEST_F(InputFieldTest, ReturnSubmitsAndATapElsewhereEndsTheEdit) {
    Tap(CentreOf(*background));
    Type("song request");
    Key(engine::Key::Return);
    // Return raises both the submit and the end-edit event, then drops the focus.
    EXPECT_EQ(submitted, (std::vector<std::string>{"song request"}));
    EXPECT_EQ(ended, (std::vector<std::string>{"song request"}));
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(field->TextLabel()->Text(), "song request") << "no caret once the edit is over";

    Tap(CentreOf(*background));
    EXPECT_TRUE(field->IsFocused());
    Tap({10, 10});
    EXPECT_FALSE(field->IsFocused());
    // The second edit ends with its own event although nothing was typed in it.
    EXPECT_EQ(ended.size(), 2u);

    // The placeholder can be changed to report a problem (a red hint).
    field->SetText("");
    field->Placeholder()->SetText("Too short");
    field->Placeholder()->SetColor(engine::Color(1, 0, 0));
    // The text was emptied first because the placeholder is drawn only while the field is empty.
    RunFrames(1);
    const engine::DrawCommand* hint = renderer->FindText("Too short");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->style->color, engine::Color(1, 0, 0));

    field->Focus();
    background->GetGameObject().SetActive(false);
    RunFrames(1);
    EXPECT_FALSE(field->IsFocused()) << "an inactive field stops editing";
}

}  // namespace
