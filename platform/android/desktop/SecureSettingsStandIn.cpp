/*
 * Answers a getString call for the secure id from a value read or made once and then held in
 * memory under a mutex, and passes calls of another shape to the base class.
 */
#include "platform/android/desktop/SecureSettingsStandIn.h"

#include <stdexcept>

#include "platform/android/desktop/PlayerStandIn.h"
#include "platform/engine/StoredId.h"

namespace android {
namespace {

constexpr size_t ID_DIGITS = 16;

}  // namespace

SecureSettingsStandIn::SecureSettingsStandIn() : StandInClass(CLASS_NAME) {}

std::optional<JavaValue> SecureSettingsStandIn::CallStatic(const std::string& method, const JavaArgs& args) {
    if (method != "getString" || args.size() != 2 || !(args[1].IsText() || args[1].IsNone()) ||
        !(args[0].IsObject() || args[0].IsNone()))
        return StandInClass::CallStatic(method, args);
    // Checked before the setting name, so even an unknown setting throws without a resolver.
    if (args[0].IsNone() || args[0].Instance()->ClassName() != PlayerStandIn::CONTENT_RESOLVER_CLASS)
        throw std::invalid_argument("getString needs a content resolver");
    if (args[1].AsText() != ANDROID_ID) return JavaValue{};
    return JavaValue(AndroidId());
}

std::string SecureSettingsStandIn::AndroidId() {
    std::lock_guard lock(mutex_);
    // Empty means not loaded yet.
    if (id_.empty()) id_ = engine::StoredId::ReadOrMake(ID_FILE, ID_DIGITS, "Secure id");
    return id_;
}

}  // namespace android
