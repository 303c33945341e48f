/*
 * Keeps two stacks of open scene names, screens and popups, and turns show, push and close
 * requests into coroutines that change them one at a time. A request enters a queue, Drain starts
 * it when the layer is free, and the finished routine drains again, so the queue moves on by
 * itself. Each name leads through a map of entries to a controller and a root object, which stay
 * after a close and are reused. Scene code may destroy objects during a hook or a wait, so the
 * routines hold Refs and test them before going on. The menu layer and the loading overlay bypass
 * the queue.
 */
#include "platform/ui/SceneNavigator.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reset.h"
#include "platform/engine/World.h"
#include "platform/ui/SceneMotion.h"

namespace ui {
namespace {

// Shared by all time-out coroutines, so one StopCoroutine with this tag drops them together.
constexpr const char* LOADING_TIMEOUT_TAG = "SceneNavigator.loadingTimeout";

struct Statics {
    engine::Ref<SceneNavigator> instance;
    std::map<std::string, SceneNavigator::Builder> builders;
};

// Allocated once and not freed. A reset assigns a fresh Statics over it, which forgets the
// builders and the instance while the object itself stays in place.
Statics& S() {
    static Statics* s = [] {
        auto* st = new Statics();
        engine::RegisterReset([] { S() = Statics(); });
        return st;
    }();
    return *s;
}

SceneMotion* MotionOf(engine::GameObject* root) {
    return root ? root->GetComponent<SceneMotion>() : nullptr;
}

// The child of `layer` that holds `object`, or null when it lies outside the layer.
engine::GameObject* RootUnder(engine::GameObject& object, engine::GameObject& layer) {
    for (engine::GameObject* o = &object; o; o = o->Parent())
        if (o->Parent() == &layer) return o;
    return nullptr;
}

// Removes the topmost occurrence; an absent name changes nothing. base() of a reverse iterator
// points one past its element, hence std::next: in [A, B, C] a match on B has its base() at C, and
// next(it).base() is B itself.
void Erase(std::vector<std::string>& stack, const std::string& name) {
    auto it = std::find(stack.rbegin(), stack.rend(), name);
    if (it != stack.rend()) stack.erase(std::next(it).base());
}

bool Contains(const std::vector<std::string>& stack, const std::string& name) {
    return std::find(stack.begin(), stack.end(), name) != stack.end();
}

}  // namespace

// Callers pass lambdas that capture locals by reference and read the results straight after, so
// they rely on f having run by the time this returns.
template <class F>
void SceneNavigator::Hook(SceneController& controller, const char* hook, F&& f) {
    engine::World::Get().Guard(controller, hook, std::forward<F>(f));
}

// --- registry and instance ---

SceneNavigator* SceneNavigator::Instance() {
    return S().instance.Get();
}

// An empty builder removes the name, a second one replaces the first. A scene built earlier stays
// in entries_ and can still be opened (see Known).
void SceneNavigator::RegisterScene(const std::string& name, Builder builder) {
    if (builder)
        S().builders[name] = std::move(builder);
    else
        S().builders.erase(name);
}

bool SceneNavigator::IsSceneRegistered(const std::string& name) {
    return S().builders.count(name) > 0;
}

void SceneNavigator::Awake() {
    if (S().instance && S().instance.Get() != this)
        engine::Log::Warning("SceneNavigator: a second navigator on '" + Name() + "'; the first one stays");
    else
        S().instance = engine::Ref<SceneNavigator>(this);
    // The layer lives as long as the app, whatever engine scenes load later.
    engine::GameObject::DontDestroyOnLoad(GetGameObject());
    layers_.Build(GetGameObject());
}

// Drain leaves requests queued while the object is inactive; this picks them up.
void SceneNavigator::OnEnable() {
    Drain();
}

void SceneNavigator::Start() {
    OnFirstSceneLoaded();
}

void SceneNavigator::OnFirstSceneLoaded() {
    if (!firstScreen_.empty()) ShowScreen(firstScreen_);
    if (onFirstSceneLoaded_) onFirstSceneLoaded_(*this);
}

// An abandoned routine never reaches the line in Execute that clears the flag, so without this the
// Drain in OnEnable would start nothing.
void SceneNavigator::OnDisable() {
    // The running request's routine stops with the object; what it was doing is abandoned.
    busy_ = false;
}

void SceneNavigator::OnDestroy() {
    if (S().instance.Get() == this) S().instance.Reset();
}

// --- requests ---

void SceneNavigator::ShowScreen(const std::string& name, SceneData data) {
    Enqueue({Kind::Show, name, std::move(data)});
}

void SceneNavigator::PushScreen(const std::string& name, SceneData data) {
    Enqueue({Kind::PushScreen, name, std::move(data)});
}

void SceneNavigator::PushPopup(const std::string& name, SceneData data) {
    Enqueue({Kind::PushPopup, name, std::move(data)});
}

void SceneNavigator::CloseTop() {
    Enqueue({Kind::Close, {}, {}});
}

void SceneNavigator::Enqueue(Request request) {
    queue_.push_back(std::move(request));
    Drain();
}

// Runs Execute up to its first wait. A request without a wait has cleared busy_ by then, and the
// loop takes the next one; otherwise busy_ ends the loop and Execute calls Drain again when it
// finishes. draining_ turns nested calls away, so a run of short requests loops here instead of
// recursing.
void SceneNavigator::Drain() {
    if (draining_) return;  // the loop below picks up what a finishing request queued
    draining_ = true;
    while (!busy_ && !queue_.empty()) {
        if (!GetGameObject().ActiveInHierarchy() || IsPendingDestroy()) break;  // resumes when active again
        Request request = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        StartCoroutine(Execute(std::move(request)));
    }
    draining_ = false;
}

engine::Routine SceneNavigator::Execute(Request request) {
    switch (request.kind) {
        case Kind::Show:
            if (CheckRequest(request.name)) co_await ShowScreenRoutine(request.name, std::move(request.data));
            break;
        case Kind::PushScreen:
        case Kind::PushPopup:
            if (!CheckRequest(request.name)) break;
            // A name has one entry and one root, so it cannot be open twice, in either stack.
            // Setting the request aside takes it out of the queue, and later requests overtake it
            // until Update puts it back.
            if (IsOpen(request.name)) {
                aside_.push_back(std::move(request));
                break;
            }
            co_await OpenRoutine(request.name, request.kind == Kind::PushPopup, std::move(request.data));
            break;
        case Kind::Close:
            if (!popups_.empty())
                co_await CloseRoutine(popups_.back(), true, true);
            else if (screens_.size() >= 2)
                co_await CloseRoutine(screens_.back(), false, true);
            break;
    }
    // The flag has to drop before the call, or Drain would find the layer busy and start nothing.
    busy_ = false;
    Drain();
}

// With screens [A, B, C], asking for B closes C, then A, and hands the data to the B that is left;
// asking for D closes all three and opens D.
engine::Routine SceneNavigator::ShowScreenRoutine(std::string name, SceneData data) {
    while (!popups_.empty()) co_await CloseRoutine(popups_.back(), true, false);
    // The search starts afresh each round because the close erases from the vector and invalidates
    // the iterator.
    while (!screens_.empty()) {
        // Every screen but the one asked for, top down.
        auto it =
            std::find_if(screens_.rbegin(), screens_.rend(), [&](const std::string& s) { return s != name; });
        if (it == screens_.rend()) break;
        co_await CloseRoutine(*it, false, false);
    }
    if (Contains(screens_, name)) {
        const Entry* entry = EntryOf(name);
        if (SceneController* c = entry ? entry->controller.Get() : nullptr) {
            Hook(*c, "OnData", [&] { c->OnData(data); });
            SetFocus(*c, true);
            RaiseFocused(name);
        }
        co_return;
    }
    co_await OpenRoutine(name, false, std::move(data));
}

engine::Routine SceneNavigator::OpenRoutine(std::string name, bool popup, SceneData data) {
    if (SceneController* covered = TopScene()) {
        SetFocus(*covered, false);
        const Entry* coveredEntry = EntryOf(covered->SceneName());
        if (SceneMotion* motion = MotionOf(coveredEntry ? coveredEntry->root.Get() : nullptr)) {
            // Stays 0, meaning no wait, unless the hook gets as far as setting it.
            float t = 0;
            Hook(*covered, "PlayHideBack", [&] {
                motion->PlayHideBack();
                t = motion->TimeToHideBack();
            });
            if (t > 0) co_await engine::RealSeconds{t};
        }
    }
    engine::GameObject* layer = popup ? layers_.Popups() : layers_.Screens();
    SceneController* c = layer ? Acquire(name, *layer) : nullptr;
    // Nothing has been pushed yet, so the covered scene is still the top one and gets its focus
    // back. It is looked up again because it may have gone during the wait above.
    if (!c) {
        if (SceneController* covered = TopScene()) SetFocus(*covered, true);
        co_return;
    }
    // From here on a step may run scene code that destroys the scene, so ref is tested before the
    // raw pointer c is used again.
    engine::Ref<SceneController> ref(c);
    // The name goes on the stack before the hooks below, so inside them IsOpen and TopScene
    // already report this scene.
    engine::GameObject* root = entries_[name].root.Get();
    (popup ? popups_ : screens_).push_back(name);
    if (popup) layers_.PlaceShield(root);

    SceneMotion* motion = MotionOf(root);
    // Comes before activation, so a reused scene does not appear in the pose its last hide motion
    // left.
    if (motion) Hook(*c, "motion Reset", [&] { motion->Reset(); });
    root->SetActive(true);
    if (!ref) co_return;
    Hook(*c, "OnFirstStart", [&] { c->EnsureStarted(); });
    if (!ref) co_return;
    Hook(*c, "OnData", [&] { c->OnData(data); });
    if (!ref) co_return;
    // Looked up again, since the hooks in between may have added or removed the component.
    motion = MotionOf(root);
    if (motion) {
        float t = 0;
        Hook(*c, "PlayShow", [&] {
            motion->PlayShow();
            t = motion->TimeToShow();
        });
        if (t > 0) co_await engine::RealSeconds{t};
        if (!ref) co_return;
    }
    SetFocus(*c, true);
    if (!ref) co_return;
    Hook(*c, "OnShown", [&] { c->OnShown(); });
    RaiseFocused(name);
}

// The name has to be a copy: callers pass an element of the very stack that Erase shrinks.
// ShowScreenRoutine passes uncover as false, so scenes that are themselves about to close get no
// show-back motion and no focus.
engine::Routine SceneNavigator::CloseRoutine(std::string name, bool popup, bool uncover) {
    auto& stack = popup ? popups_ : screens_;
    const Entry* entry = EntryOf(name);
    engine::Ref<SceneController> ref = entry ? entry->controller : engine::Ref<SceneController>();
    engine::Ref<engine::GameObject> root = entry ? entry->root : engine::Ref<engine::GameObject>();
    // A scene destroyed while open skips its hooks and motion, but its name must still leave the
    // stack below, or the loops in ShowScreenRoutine would never end.
    if (SceneController* c = ref.Get()) {
        SetFocus(*c, false);
        if (ref) Hook(*c, "OnHidden", [&] { c->OnHidden(); });
        SceneMotion* motion = ref ? MotionOf(root.Get()) : nullptr;
        if (motion) {
            float t = 0;
            Hook(*c, "PlayHide", [&] {
                motion->PlayHide();
                t = motion->TimeToHide();
            });
            if (t > 0) co_await engine::RealSeconds{t};
        }
    }
    if (root) root->SetActive(false);
    Erase(stack, name);
    // Relies on the erase above: back() is now the popup underneath, whose root gets the shield,
    // or there is none and null is passed.
    if (popup) {
        const Entry* top = popups_.empty() ? nullptr : EntryOf(popups_.back());
        layers_.PlaceShield(top ? top->root.Get() : nullptr);
    }
    if (!uncover) co_return;
    SceneController* top = TopScene();
    if (!top) co_return;
    engine::Ref<SceneController> topRef(top);
    const Entry* topEntry = EntryOf(top->SceneName());
    if (SceneMotion* motion = MotionOf(topEntry ? topEntry->root.Get() : nullptr)) {
        float t = 0;
        Hook(*top, "PlayShowBack", [&] {
            motion->PlayShowBack();
            t = motion->TimeToShowBack();
        });
        if (t > 0) co_await engine::RealSeconds{t};
        if (!topRef) co_return;
    }
    SetFocus(*top, true);
    RaiseFocused(top->SceneName());
}

// --- menu layer ---

void SceneNavigator::LoadMenuLayer(const std::string& name) {
    // menu_ is a Ref, so after the menu object is destroyed this test passes and a menu can be
    // loaded again.
    if (menu_) {
        engine::Log::Info("SceneNavigator: the menu layer '" + menuName_ + "' is loaded already");
        return;
    }
    if (!Known(name)) {
        engine::Log::Error("SceneNavigator: no scene registered as '" + name + "'");
        return;
    }
    // Acquire would move the open scene's only root out of its own layer.
    if (IsOpen(name)) {
        engine::Log::Error("SceneNavigator: '" + name +
                           "' is open as a screen or popup, not loaded as the menu");
        return;
    }
    engine::GameObject* layer = layers_.Menu();
    if (!layer) {
        engine::Log::Error("SceneNavigator: the menu layer '" + name + "' asked for before the layers exist");
        return;
    }
    SceneController* c = Acquire(name, *layer);
    if (!c) return;
    engine::Ref<SceneController> ref(c);
    // Recorded before the scene starts, so a LoadMenuLayer call from inside OnFirstStart finds the
    // menu loaded already.
    menu_ = ref;
    menuName_ = name;
    if (auto* root = entries_[name].root.Get()) root->SetActive(true);
    if (ref) Hook(*c, "OnFirstStart", [&] { c->EnsureStarted(); });
}

// --- loading overlay ---

void SceneNavigator::ShowLoadingOverlay(float alpha, float timeout, std::function<void()> onTimeout) {
    ++loadingCount_;
    layers_.ShowLoadingOverlay(alpha);
    if (timeout > 0) StartCoroutine(LoadingTimeout(timeout, std::move(onTimeout)), LOADING_TIMEOUT_TAG);
}

// With a count of 2, a plain hide leaves 1 and returns early, with time-outs still pending; a
// forced one goes straight to 0. A surplus hide stays at 0 and repeats the clean-up.
void SceneNavigator::HideLoadingOverlay(bool force) {
    loadingCount_ = force ? 0 : std::max(0, loadingCount_ - 1);
    if (loadingCount_ > 0) return;
    layers_.HideLoadingOverlay();
    StopCoroutine(std::string(LOADING_TIMEOUT_TAG));
}

engine::Routine SceneNavigator::LoadingTimeout(float seconds, std::function<void()> onTimeout) {
    co_await engine::RealSeconds{seconds};
    // This show is still counted while the callback runs; its count comes off afterwards.
    if (onTimeout) engine::World::Get().Guard(*this, "loading time-out", [&] { onTimeout(); });
    HideLoadingOverlay(false);
}

// --- every frame ---

void SceneNavigator::Update() {
    // Requests whose scene has closed rejoin the end of the queue in their old order. If two wait
    // for the same name, both are queued, the first opens the scene and Execute sets the second
    // aside again.
    if (!aside_.empty()) {
        std::vector<Request> waiting;
        for (auto& request : aside_) {
            if (IsOpen(request.name))
                waiting.push_back(std::move(request));
            else
                queue_.push_back(std::move(request));
        }
        // Has to be stored before Drain, which may run Execute and add to aside_; assigning
        // afterwards would lose that request.
        aside_ = std::move(waiting);
        Drain();
    }
    // Tested after the drain, so a request that has just begun a motion blocks the key in this
    // same frame.
    if (engine::Input::BackKeyDown() && !IsBusy()) {
        if (SceneController* top = TopScene()) Hook(*top, "OnBackKey", [&] { top->OnBackKey(); });
    }
}

// --- state ---

std::string SceneNavigator::CurrentScreen() const {
    return screens_.empty() ? std::string() : screens_.back();
}
std::string SceneNavigator::CurrentPopup() const {
    return popups_.empty() ? std::string() : popups_.back();
}

// Names whose controller no longer exists are skipped, so a destroyed popup does not stand in for
// the scene below it.
SceneController* SceneNavigator::TopScene() const {
    for (const auto* stack : {&popups_, &screens_}) {
        for (auto it = stack->rbegin(); it != stack->rend(); ++it) {
            const Entry* e = EntryOf(*it);
            if (e && e->controller) return e->controller.Get();
        }
    }
    return nullptr;
}

bool SceneNavigator::IsOpen(const std::string& name) const {
    return Contains(screens_, name) || Contains(popups_, name);
}

SceneController* SceneNavigator::FindScene(const std::string& name) const {
    const Entry* e = EntryOf(name);
    return e ? e->controller.Get() : nullptr;
}

// --- helpers ---

bool SceneNavigator::Known(const std::string& name) const {
    // A living scene counts even when its builder has been removed, because Acquire can reuse it
    // without one.
    return IsSceneRegistered(name) || (EntryOf(name) && EntryOf(name)->controller);
}

bool SceneNavigator::CheckRequest(const std::string& name) const {
    if (!Known(name)) {
        engine::Log::Error("SceneNavigator: no scene registered as '" + name + "'");
        return false;
    }
    if (!menuName_.empty() && name == menuName_) {
        engine::Log::Error("SceneNavigator: '" + name + "' is the menu layer, not a screen or popup");
        return false;
    }
    return true;
}

const SceneNavigator::Entry* SceneNavigator::EntryOf(const std::string& name) const {
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : &it->second;
}

// Returns the scene with its root moved to the end of the layer. An entry whose controller or root
// is gone counts as not built, and is built again and overwritten. On null the name must not go on
// a stack.
SceneController* SceneNavigator::Acquire(const std::string& name, engine::GameObject& layer) {
    auto it = entries_.find(name);
    if (it != entries_.end() && it->second.controller && it->second.root) {
        engine::GameObject* root = it->second.root.Get();
        if (root->Parent() != &layer) root->SetParent(&layer, false);
        root->SetSiblingIndex(static_cast<int>(layer.Children().size()));
        return it->second.controller.Get();
    }
    auto builder = S().builders.find(name);
    if (builder == S().builders.end()) {
        engine::Log::Error("SceneNavigator: no scene registered as '" + name + "'");
        return nullptr;
    }
    Builder build = builder->second;  // the builder may register scenes
    SceneController* c = nullptr;
    engine::World::Get().Guard(*this, ("building '" + name + "'").c_str(), [&] { c = build(layer); });
    if (!c) {
        engine::Log::Error("SceneNavigator: the builder of '" + name + "' made no scene controller");
        return nullptr;
    }
    engine::GameObject* root = RootUnder(c->GetGameObject(), layer);
    // The builder put the scene outside the layer, so the whole tree it belongs to is moved in,
    // from its topmost object down.
    if (!root) {
        root = &c->GetGameObject();
        while (root->Parent()) root = root->Parent();
        root->SetParent(&layer, false);
    }
    root->SetSiblingIndex(static_cast<int>(layer.Children().size()));
    // SetFocus and the routines find the scene's entry through this name, so it is set before the
    // scene can be focused or covered.
    c->sceneName_ = name;
    entries_[name] = Entry{name, engine::Ref<SceneController>(c), engine::Ref<engine::GameObject>(root)};
    return c;
}

void SceneNavigator::SetFocus(SceneController& controller, bool focused) {
    // Comes before the early return below, so the scene moves to the end of its layer even when it
    // has the focus already.
    if (focused && controller.useCanvasOrder) {
        if (const Entry* entry = EntryOf(controller.sceneName_); entry && entry->root) {
            engine::GameObject* root = entry->root.Get();
            if (engine::GameObject* layer = root->Parent())
                root->SetSiblingIndex(static_cast<int>(layer->Children().size()));
        }
    }
    if (controller.focused_ == focused) return;
    controller.focused_ = focused;
    Hook(controller, "OnFocusChanged", [&] { controller.OnFocusChanged(focused); });
}

void SceneNavigator::RaiseFocused(const std::string& name) {
    engine::World::Get().Guard(*this, "SceneFocused", [&] { SceneFocused.Invoke(name); });
}

}  // namespace ui
