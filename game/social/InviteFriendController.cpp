/*
 * Builds the friend picker popup and keeps its lists in step with what the player searches and
 * ticks. dicInvitableFriend holds the friends by name, and listFriendsID is the part of it now
 * shown. Both point to the same records, so a tick set through one is seen through the other and
 * survives a new search. Changes to the shown list go through
 * OnProgressContentWithListFriendsSize, which sets the row count and has the recycled rows bound
 * again by index. After a successful invitation the ticked friends move to dicInvitedFriend, which
 * is saved under a password.
 */
#include "game/social/InviteFriendController.h"

#include <algorithm>
#include <any>
#include <cctype>
#include <memory>

#include "framework/GlobalContext.h"
#include "game/foundation/FileUtilities.h"
#include "game/foundation/MessageBus.h"
#include "game/play/GameConsts.h"
#include "game/screens/MenuLook.h"
#include "game/screens/SceneManager.h"
#include "game/telemetry/AnalyticsHelper.h"
#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/SceneNavigator.h"
#include "platform/ui/ScrollView.h"

namespace Nuvo::Keyrun {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using Nuvo::Utils::MessageBus::Message;
using Nuvo::Utils::MessageBus::MessageBus;
using Nuvo::Utils::MessageBus::MessageBusType;
namespace look = MenuLook;

// The card's parts are placed from its top edge, 780 above the centre. The list reaches from 380
// down to -520, between the two selection buttons and the invite button, so a change to one height
// means checking the others.
constexpr Vec2 CARD_SIZE{940, 1560};
constexpr Vec2 ROW_SIZE{820, 128};
constexpr Vec2 FIELD_SIZE{820, 110};
constexpr float LIST_HEIGHT = 900;
// Eight rows of 128 already stand 1024 tall, more than the 900 of the list.
constexpr int PREMADE_ROWS = 8;

// The parameter is unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes of non-English text.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Builds an empty row that belongs to no friend yet. The list reuses it, and UpdateItemWhenSearch
// gives it a new model on binding, so nothing specific to a friend may be set here.
GameObject& BuildRow(GameObject& content) {
    auto& card = look::Box("FriendRow", content, ROW_SIZE, {0, 0}, look::CARD_SOFT, 40);
    GameObject& row = card.GetGameObject();
    auto& view = row.AddComponent<InviteFriendItemView>();
    auto& ring = look::Box("AvatarRing", row, {104, 104}, {-ROW_SIZE.x / 2 + 72, 0}, look::VIOLET, 52);
    auto& avatar = look::Box("Avatar", ring.GetGameObject(), {92, 92}, {0, 0}, look::VIOLET_LIGHT, 46);
    view.spriteAvatar = &avatar;
    view.friendName = &look::Text("Name", row, "", 42, {500, 100}, {20, 0}, look::INK, true, engine::HAlign::Left);

    // The frame is the part that takes taps; the boxes inside it are only the pictures of the two
    // states.
    auto& boxFrame = look::Make<ui::Widget>("CheckBox", row, {92, 92}, {ROW_SIZE.x / 2 - 70, 0});
    boxFrame.SetRaycastTarget(true);
    auto& off = look::Box("Off", boxFrame.GetGameObject(), {84, 84}, {0, 0}, look::CARD, 22);
    look::Box("Rim", off.GetGameObject(), {84, 84}, {0, 0}, Color(0.6f, 0.6f, 0.75f, 0.35f), 22);
    look::Box("Inner", off.GetGameObject(), {70, 70}, {0, 0}, look::CARD, 16);
    auto& on = look::Box("On", boxFrame.GetGameObject(), {84, 84}, {0, 0}, look::CYAN, 22);
    look::Text("Tick", on.GetGameObject(), "\xE2\x9C\x93", 60, {84, 84}, {0, 2}, look::INK, true);
    auto& toggle = boxFrame.GetGameObject().AddComponent<ui::Toggle>();
    toggle.SetTransition(ui::Button::Transition::None);
    // The toggle shows one picture when on and the other when off, so the off box need not be
    // covered by the on box.
    toggle.SetGraphic(&on);
    toggle.SetOffGraphic(&off);
    // Set before the listener is added, so the starting state does not reach TouchInCheckboxAction
    // as if the player had tapped.
    toggle.SetIsOn(false, false);
    view.toggle = &toggle;
    engine::Ref<InviteFriendItemView> self(&view);
    // The new value is ignored here; the row view is simply told that its box was touched.
    toggle.onValueChanged.Add([self](bool) {
        if (self) self->TouchInCheckboxAction();
    });
    return row;
}

}  // namespace

// Has to run before the picker is opened by its scene name.
void InviteFriendController::RegisterScene() { ui::SceneNavigator::RegisterScene(SCENE_NAME, BuildScene); }

// Creates the controller before the widgets, so their handlers can hold a checked reference to it,
// and fills in its fields along the way. The returned component belongs to the root object.
ui::SceneController* InviteFriendController::BuildScene(GameObject& layer) {
    auto& root = GameObject::Create(SCENE_NAME, &layer);
    root.AddComponent<ui::Widget>().Stretch();
    look::AddPopupMotion(root);
    auto& picker = root.AddComponent<InviteFriendController>();
    engine::Ref<InviteFriendController> self(&picker);

    // Lies 16 units lower than the card of the same size, so only a rim shows below it.
    look::Box("Shadow", root, CARD_SIZE, {0, -16}, Color(0, 0, 0, 0.28f), 56);
    auto& card = look::Box("Card", root, CARD_SIZE, {0, 0}, look::CARD, 56);
    // Makes the card itself take touches, so a tap between its controls does not reach what lies
    // behind it.
    card.SetRaycastTarget(true);
    GameObject& face = card.GetGameObject();
    // With a card 1560 tall this is 780, so the title at top - 90 sits at 690 and the search field
    // at top - 210 at 570.
    const float top = CARD_SIZE.y / 2;
    ScreenLook::Keyed(look::Text("Title", face, "Invite friends", 58, {700, 90}, {0, top - 90}, look::INK, true),
                      "pu_invite_title");

    auto& closeButton = look::PillButton("ButtonClose", face, {100, 100}, {CARD_SIZE.x / 2 - 80, top - 80},
                                         look::VIOLET, look::VIOLET_LIGHT, Color::White());
    look::Text("X", closeButton.GetGameObject(), "\xC3\x97", 60, {100, 100}, {0, 4}, Color::White(), true);
    closeButton.onClick.Add([self] {
        if (self) self->CloseScene();
    });

    auto& field = look::Box("Search", face, FIELD_SIZE, {0, top - 210}, look::CARD_SOFT, 55);
    field.SetRaycastTarget(true);
    auto& lens = look::Box("Lens", field.GetGameObject(), {44, 44}, {-FIELD_SIZE.x / 2 + 60, 6}, look::MUTED, 22);
    // Has the field's own colour, which makes the disc beneath it look like a hollow ring.
    look::Box("Glass", lens.GetGameObject(), {30, 30}, {0, 0}, look::CARD_SOFT, 15);
    look::Box("Handle", field.GetGameObject(), {10, 26}, {-FIELD_SIZE.x / 2 + 78, -18}, look::MUTED, 5);
    auto& input = field.GetGameObject().AddComponent<ui::InputField>();
    input.SetTextLabel(&look::Text("Text", field.GetGameObject(), "", 40, {FIELD_SIZE.x - 160, 90}, {30, 0}, look::INK,
                                   false, engine::HAlign::Left));
    // The hint has the same box and offset as the typed text, so the first letter appears where
    // the hint began.
    input.SetPlaceholder(&ScreenLook::Keyed(look::Text("Placeholder", field.GetGameObject(), "Search friends", 38,
                                                       {FIELD_SIZE.x - 160, 90}, {30, 0}, look::MUTED, false,
                                                       engine::HAlign::Left),
                                            "pu_invite_search"));
    // The passed text is not used; OnSearchChange reads the field itself, so it can also be called
    // without an event.
    input.onValueChanged.Add([self](const std::string&) {
        if (self) self->OnSearchChange();
    });
    picker.inputSearch = &input;

    ui::Label* allText = nullptr;
    auto& all = look::PillButton("ButtonSelectAll", face, {380, 96}, {-205, top - 340}, look::CARD_SOFT,
                                 look::CARD, look::INK, &allText);
    allText->SetText("Select all");
    ScreenLook::Keyed(*allText, "pu_invite_select_all");
    // Works on the friends now listed, as does the button beside it, so a search narrows what both
    // of them change.
    all.onClick.Add([self] {
        if (self) self->SelectAllContent();
    });
    ui::Label* noneText = nullptr;
    auto& none = look::PillButton("ButtonUnselectAll", face, {380, 96}, {205, top - 340}, look::CARD_SOFT,
                                  look::CARD, look::INK, &noneText);
    noneText->SetText("Unselect all");
    ScreenLook::Keyed(*noneText, "pu_invite_unselect_all");
    none.onClick.Add([self] {
        if (self) self->UnselectAllContent();
    });

    // Centred at 780 - 400 - 450 = -70, the same spot as the list, since it is shown in the list's
    // place.
    picker.emptyNote = &ScreenLook::Keyed(look::Text("Empty", face, "No friends to invite yet", 40, {760, 100},
                                                     {0, top - 400 - LIST_HEIGHT / 2}, look::MUTED),
                                          "pu_invite_empty")
                            .GetGameObject();
    auto& viewport = GameObject::Create("FriendList", &face);
    const ScreenLook::ScrollList rows = ScreenLook::VerticalScroll(viewport);
    auto& scroll = rows.scroll;
    scroll.SetSizeDelta({ROW_SIZE.x + 40, LIST_HEIGHT});
    scroll.SetAnchoredPosition({0, top - 400 - LIST_HEIGHT / 2});
    auto& list = ScreenLook::RecycledRows(rows, ROW_PITCH, PREMADE_ROWS, BuildRow);
    // The list hands over a plain index, which goes in as the real index; the wrap index is not
    // used, hence the 0.
    list.SetBind([self](GameObject& row, int index) {
        if (self) self->OnSongItemNeedInitialized(row, 0, index);
    });
    picker.itemScrollList = &list;
    picker.listPanel = &viewport;


    ui::Label* inviteText = nullptr;
    auto& invite = look::PillButton("ButtonInvite", face, {480, 130}, {0, -top + 120}, look::CYAN, look::CYAN_LIGHT,
                                    look::INK, &inviteText);
    inviteText->SetText("Invite");
    ScreenLook::Keyed(*inviteText, "pu_invite_btn");
    invite.onClick.Add([self] {
        if (self) self->OnInviteClicked();
    });
    return &picker;
}

// Starts with nothing listed; dicInvitableFriend is left alone. ROW_PITCH serves as the item size
// when there is no list.
void InviteFriendController::OnActivated() {
    maxItemSize = itemScrollList ? itemScrollList->ItemSize() : ROW_PITCH;
    listFriendsID.clear();
}

void InviteFriendController::OnDisable() {
    ui::SceneController::OnDisable();
    // During shutdown the bus may be gone before this popup, so its existence is tested before
    // Instance() is called.
    if (MessageBus::Exists())
        MessageBus::Instance()->Unsubscribe(MessageBusType::OnSelectedOrUnselectedInviteFriend, this,
                         &InviteFriendController::OnSelectedOrUnselectedInvateFriend);
}

// No social network in this build: nothing is asked.
void InviteFriendController::GetInvitableFriendList(std::function<void(bool)> callback) { (void)callback; }

// No invitation service in this build.
void InviteFriendController::OnInviteClicked() {}

// A failed request leaves the lists and the screen as they were. With no friends known it asks
// again and returns without touching the panel.
void InviteFriendController::OnSuccedGetListFriend(bool ok) {
    if (!ok) return;
    if (dicInvitableFriend.empty()) {
        engine::Log::Info("Get list friends again");
        GetInvitableFriendList(nullptr);
        return;
    }
    listFriendsID.clear();
    // Only pointers are copied, so ticking a friend in the list also marks the record in the
    // dictionary.
    for (const auto& [key, friendRecord] : dicInvitableFriend) listFriendsID.push_back(friendRecord);
    InitUI(static_cast<int>(listFriendsID.size()));
}

// A hidden panel counts as empty too, so call this after the panel's state and listFriendsID have
// both been settled.
void InviteFriendController::ShowEmptyNote() {
    if (auto* note = emptyNote.Get()) note->SetActive(listFriendsID.empty() || !ListShown());
}

void InviteFriendController::InitUI(int count) {
    // The panel must be active before the next call, whose last step decides on the empty note by
    // asking whether the panel is shown.
    if (auto* panel = listPanel.Get()) panel->SetActive(true);
    OnProgressContentWithListFriendsSize(count);
}

void InviteFriendController::OnProgressContentWithListFriendsSize(int itemNum) {
    // The lowest index when rows are numbered downward from 0: twelve friends give -11.
    // OnSongItemNeedInitialized accepts such negative indices.
    minIndexItem = 1 - itemNum;
    RefreshContent();
    if (auto* list = itemScrollList.Get()) {
        // The count is set before Refresh so that rows are bound against the new length; a
        // negative count is treated as none.
        list->SetItemCount(std::max(0, itemNum));
        list->Refresh();
    }
    ShowEmptyNote();
}

void InviteFriendController::RefreshContent() {
    // The panel springs back to the top rather than jumping there.
    if (auto* list = itemScrollList.Get()) list->SpringToIndex(0);
}

void InviteFriendController::OnSongItemNeedInitialized(GameObject& row, int wrapIndex, int realIndex) {
    (void)wrapIndex;
    // Turns a downward index into a list position: -3 and 3 both mean the fourth friend.
    UpdateItemWhenSearch(row, realIndex < 0 ? -realIndex : realIndex);
}

void InviteFriendController::UpdateItemWhenSearch(GameObject& row, int indexItem) {
    // An index outside the current list leaves the row with the model it had. This guards against
    // a row being bound after the list was shortened or cleared.
    if (indexItem < 0 || indexItem >= static_cast<int>(listFriendsID.size())) return;
    if (auto* view = row.GetComponent<InviteFriendItemView>()) view->SetModel(listFriendsID[indexItem]);
}

// Matches the query anywhere in the name, ignoring case: "an" finds both "Anna" and "Joanne". An
// empty query is found in every name, so clearing the field brings back the full list.
void InviteFriendController::OnSearchChange() {
    const std::string query = Lower(inputSearch ? inputSearch->Text() : std::string());
    tempListFriendsInSearch.clear();
    // Searches the whole dictionary rather than the last result, so deleting a letter can widen
    // the list again.
    for (const auto& [key, friendRecord] : dicInvitableFriend) {
        if (friendRecord && Lower(friendRecord->name).find(query) != std::string::npos)
            tempListFriendsInSearch.push_back(friendRecord);
    }
    listFriendsID = tempListFriendsInSearch;
    // The panel is hidden first and comes back through InitUI only when something matched.
    if (auto* panel = listPanel.Get()) panel->SetActive(false);
    if (!listFriendsID.empty()) InitUI(static_cast<int>(listFriendsID.size()));
    // Needed for a search without matches, where InitUI and its own call of ShowEmptyNote are
    // skipped.
    ShowEmptyNote();
}

// Marks the listed friends only: if a search leaves 4 of 30, those 4 are ticked and stay ticked
// once the search is cleared.
void InviteFriendController::SelectAllContent() {
    for (auto& friendRecord : listFriendsID) friendRecord->isSelected = true;
    // The count is unchanged, but this call binds the rows again so their boxes show the new
    // marks. It also sends the list back to the top.
    OnProgressContentWithListFriendsSize(static_cast<int>(listFriendsID.size()));
}

// Friends left out by the current search keep their marks.
void InviteFriendController::UnselectAllContent() {
    for (auto& friendRecord : listFriendsID) friendRecord->isSelected = false;
    OnProgressContentWithListFriendsSize(static_cast<int>(listFriendsID.size()));
}

// Ignores a message whose data is not a friend pointer or is null. Friends are matched by id, so a
// sender may pass a separate record; if it is the listed record itself, the assignment changes
// nothing.
void InviteFriendController::OnSelectedOrUnselectedInvateFriend(const Message& msg) {
    const auto* sent = std::any_cast<FriendPtr>(&msg.data);
    if (!sent || !*sent) return;
    for (auto& friendRecord : listFriendsID) {
        if (friendRecord->id == (*sent)->id) friendRecord->isSelected = (*sent)->isSelected;
    }
}

void InviteFriendController::OnInviteSuccess() {
    Nuvo::Utils::AnalyticsHelper::LogClickItem(CLICK_INVITED);
    // From here on the dictionary holds just the friends of this invitation.
    dicInvitedFriend.clear();
    for (const auto& friendRecord : listFriendsID) {
        if (!friendRecord->isSelected) continue;
        // The name is the key in both dictionaries. If two listed friends share a name, the second
        // finds the entry already removed and is skipped.
        auto found = dicInvitableFriend.find(friendRecord->name);
        if (found == dicInvitableFriend.end()) continue;
        // The record is stored before the erase, which makes `found` invalid; the shared pointer
        // keeps it alive afterwards.
        dicInvitedFriend[friendRecord->name] = found->second;
        dicInvitableFriend.erase(found);
    }
    listFriendsID.clear();
    // Lists again what is left in the dictionary, including friends an earlier search had filtered
    // out.
    for (const auto& [key, friendRecord] : dicInvitableFriend) listFriendsID.push_back(friendRecord);
    SaveInvatedFriendsList(dicInvitedFriend);
    GetInvitableFriendList(nullptr);
}

// Only logs the message; the ticks and both dictionaries stay as they are, so the player can try
// again.
void InviteFriendController::OnInviteFail(const std::string& errorMessage) { engine::Log::Info(errorMessage); }

// An empty result means the environment has no password, and both saving and loading then stop
// early.
std::string InviteFriendController::Password() const {
    return Vantor::GlobalContext::Environment().invitedFriendsPassword;
}

// Copies the records out of their shared pointers into a plain file record, leaving out null ones.
// The downloaded picture is not among the stored fields. A failed write is logged and leaves the
// lists in memory unchanged.
void InviteFriendController::SaveInvatedFriendsList(const std::map<std::string, FriendPtr>& invited) {
    const std::string password = Password();
    if (password.empty()) {
        // Never write the list in the clear.
        engine::Log::Warning("InviteFriends: no invited-friends password in this build; the list is not saved");
        return;
    }
    InvitedFriendsFile file;
    for (const auto& [name, friendRecord] : invited)
        if (friendRecord) file.friends[name] = *friendRecord;
    if (!FileUtilities::SerializeObjectToFile(file, GameConsts::USER_INVITED_FRIENDS, password))
        engine::Log::Error("InviteFriends: the invited friends could not be saved");
}

// A missing password, a missing file or a failed read returns without a message and leaves
// dicInvitedFriend as it was.
void InviteFriendController::GetInvitedFriendList() {
    const std::string password = Password();
    if (password.empty() || !FileUtilities::IsFileExist(GameConsts::USER_INVITED_FRIENDS)) return;
    auto file = FileUtilities::DeserializeObjectFromFile<InvitedFriendsFile>(GameConsts::USER_INVITED_FRIENDS, password);
    if (!file) return;
    // Cleared only once the file has been read, so a failed read does not lose the entries in
    // memory.
    dicInvitedFriend.clear();
    for (auto& [name, friendRecord] : file->friends)
        dicInvitedFriend[name] = std::make_shared<InvitableFriend>(friendRecord);
}

void InviteFriendController::CloseScene() { SceneManager::Instance()->CloseScene(); }

// Asks for the panel's own flag, not whether its parents are active, so the answer holds while the
// popup itself is hidden. Without a panel it is false, which makes ShowEmptyNote show the note.
bool InviteFriendController::ListShown() const {
    const auto* panel = listPanel.Get();
    return panel && panel->ActiveSelf();
}

}  // namespace Nuvo::Keyrun
