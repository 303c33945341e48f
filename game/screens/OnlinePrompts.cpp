// The app update, rate-me and thank-you popups: their templates and their parent.
#include "framework/online/AppUpdateHelper.h"
#include "framework/online/RateMeHelper.h"
#include "game/screens/AppUpdatePopup.h"
#include "game/screens/MenuLook.h"
#include "game/screens/PromptPopupLook.h"
#include "game/screens/RateMePopup.h"
#include "game/screens/ThankYouPopup.h"

namespace Nuvo::Keyrun {

namespace {

namespace look = MenuLook;

// Makes a template from the builder and marks its object to survive scene loads, so the returned
// reference stays usable after a scene change. The builders passed in below capture nothing, so
// they hold no reference that could go stale.
template <class T>
T& KeptTemplate(const char* name, Vantor::BasePopup::Builder builder) {
    T& popup = Vantor::BasePopup::MakeTemplate<T>(name, std::move(builder));
    engine::GameObject::DontDestroyOnLoad(popup.GetGameObject());
    return popup;
}

// The update check's texts, read when a popup is made.
PromptTexts UpdateTexts(bool forced) {
    // The helper instance must exist by the time a builder calls this.
    const auto* helper = Vantor::AppUpdateHelper::Instance();
    PromptTexts texts;
    texts.title = helper->TitleText();
    texts.message = helper->MessageText();
    texts.accept = helper->YesButtonText();
    // A forced update leaves cancel empty and turns closeButton off, so accept is the only way out
    // these texts offer.
    if (!forced) texts.cancel = helper->NoButtonText();
    texts.mark = "\xE2\x86\x91";  // an up arrow
    texts.badge = look::MINT;
    texts.badgeRing = engine::Color::FromBytes(180, 255, 214);
    texts.closeButton = !forced;
    return texts;
}

}  // namespace

// Shares its class with the forced template; the template name and the flag given to UpdateTexts
// are what set the two apart.
AppUpdatePopup& AppUpdatePopup::MakeOptionalTemplate() {
    return KeptTemplate<AppUpdatePopup>(OPTIONAL_TEMPLATE_NAME, [](engine::GameObject& object, BasePopup& popup) {
        BuildPromptPopup(object, popup, UpdateTexts(false));
    });
}

AppUpdatePopup& AppUpdatePopup::MakeForceTemplate() {
    return KeptTemplate<AppUpdatePopup>(FORCE_TEMPLATE_NAME, [](engine::GameObject& object, BasePopup& popup) {
        BuildPromptPopup(object, popup, UpdateTexts(true));
    });
}

engine::GameObject* AppUpdatePopup::GetParentTransform() { return PromptPopupParent("AppUpdatePopup"); }

RateMePopup& RateMePopup::MakeTemplate() {
    return KeptTemplate<RateMePopup>(TEMPLATE_NAME, [](engine::GameObject& object, BasePopup& popup) {
        // Fetching the helper inside the builder ties the texts to the moment the builder runs. As
        // with the update texts, the instance must exist by then.
        const auto* helper = Vantor::RateMeHelper::Instance();
        PromptTexts texts;
        texts.title = helper->Title();
        texts.message = helper->Message();
        texts.accept = helper->YesButtonText();
        texts.cancel = helper->NoButtonText();
        texts.mark = "\xE2\x98\x85";  // a star
        texts.badge = look::GOLD;
        texts.badgeRing = engine::Color::FromBytes(255, 230, 150);
        // closeButton is left at its PromptTexts default here, unlike in UpdateTexts, which sets
        // it both ways.
        BuildPromptPopup(object, popup, texts);
    });
}

engine::GameObject* RateMePopup::GetParentTransform() { return PromptPopupParent("RateMePopup"); }

ThankYouPopup& ThankYouPopup::MakeTemplate() {
    return KeptTemplate<ThankYouPopup>(TEMPLATE_NAME, [](engine::GameObject& object, BasePopup& popup) {
        // These texts are constants of RateMeHelper, so no helper instance is needed. cancel is
        // left unset, so accept is the only button text filled in.
        PromptTexts texts;
        texts.title = Vantor::RateMeHelper::THANK_YOU_TITLE;
        texts.message = Vantor::RateMeHelper::THANK_YOU_MESSAGE;
        texts.accept = Vantor::RateMeHelper::THANK_YOU_BUTTON;
        texts.mark = "\xE2\x99\xA5";  // a heart
        texts.badge = look::HOT;
        texts.badgeRing = engine::Color::FromBytes(255, 170, 186);
        BuildPromptPopup(object, popup, texts);
    });
}

engine::GameObject* ThankYouPopup::GetParentTransform() { return PromptPopupParent("ThankYouPopup"); }

}  // namespace Nuvo::Keyrun
