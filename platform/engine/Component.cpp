/*
 * Runs a component's enable and disable hooks, its coroutines and its named messages. The hooks
 * and message handlers go through World's Guard, and exceptions from routines are reported to
 * World. Most calls read the owner, so they need a component already attached to an object.
 */
#include "platform/engine/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace engine {

Component::~Component() = default;

const std::string& Component::Name() const { return owner_->Name(); }

std::string Component::TypeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = (status == 0 && demangled) ? demangled : mangled;
    // __cxa_demangle allocates its result with malloc, so it is freed here after the copy; freeing
    // null does nothing.
    std::free(demangled);
    return out;
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // On an inactive object only the flag changes; no hook runs here.
    if (!owner_->ActiveInHierarchy() || IsPendingDestroy()) return;
    auto& w = World::Get();
    if (enabled && !enableCalled_) {
        // Set before the hook runs, so an OnEnable that disables its own component gets the
        // matching OnDisable at once.
        enableCalled_ = true;
        w.Guard(*this, "OnEnable", [this] { OnEnable(); });
    } else if (!enabled && enableCalled_) {
        enableCalled_ = false;
        w.Guard(*this, "OnDisable", [this] { OnDisable(); });
    }
}

bool Component::IsActiveAndEnabled() const { return enabled_ && owner_->ActiveInHierarchy(); }

RoutineRunner::Id Component::StartCoroutine(Routine routine, std::string tag) {
    if (!owner_->ActiveInHierarchy() || IsPendingDestroy()) {
        Log::Error("Coroutine couldn't be started because the game object '" + Name() + "' is inactive!");
        // 0 stands for no routine started.
        return 0;
    }
    // The runner is made on first use. Its handler may hold this because the component owns the
    // runner.
    if (!routines_) {
        routines_ = std::make_unique<RoutineRunner>();
        routines_->SetErrorHandler([this](std::exception_ptr e) {
            World::Get().ReportException(*this, "routine", e);
        });
    }
    return routines_->Start(std::move(routine), std::move(tag));
}

void Component::StopCoroutine(RoutineRunner::Id id) {
    if (routines_) routines_->Stop(id);
}

void Component::StopCoroutine(const std::string& tag) {
    if (routines_) routines_->StopTag(tag);
}

void Component::StopAllCoroutines() {
    if (routines_) routines_->StopAll();
}

void Component::SetMessageHandler(const std::string& method, std::function<void(const std::string&)> handler) {
    // An empty handler removes the entry, so ReceiveMessage then answers false for that name.
    if (handler)
        handlers_[method] = std::move(handler);
    else
        handlers_.erase(method);
}

bool Component::ReceiveMessage(const std::string& method, const std::string& argument) {
    auto it = handlers_.find(method);
    if (it == handlers_.end()) return false;
    auto handler = it->second;  // the handler may replace itself
    World::Get().Guard(*this, method.c_str(), [&] { handler(argument); });
    return true;
}

}  // namespace engine
