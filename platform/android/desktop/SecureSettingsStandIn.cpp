#include "platform/android/desktop/SecureSettingsStandIn.h"

#include <filesystem>
#include <random>
#include <stdexcept>

#include "platform/android/desktop/PlayerStandIn.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"
#include "platform/engine/SafeFile.h"

namespace android {
namespace {

constexpr size_t ID_DIGITS = 16;

bool IsId(const std::string& s) {
    if (s.size() != ID_DIGITS) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string NewId() {
    std::random_device device;
    std::uniform_int_distribution<int> digit(0, 15);
    std::string id;
    for (size_t i = 0; i < ID_DIGITS; ++i) id += "0123456789abcdef"[digit(device)];
    return id;
}

}  // namespace

SecureSettingsStandIn::SecureSettingsStandIn() : StandInClass(CLASS_NAME) {}

std::optional<JavaValue> SecureSettingsStandIn::CallStatic(const std::string& method, const JavaArgs& args) {
    if (method != "getString" || args.size() != 2 || !(args[1].IsText() || args[1].IsNone()) ||
        !(args[0].IsObject() || args[0].IsNone()))
        return StandInClass::CallStatic(method, args);
    if (args[0].IsNone() || args[0].Instance()->ClassName() != PlayerStandIn::CONTENT_RESOLVER_CLASS)
        throw std::invalid_argument("getString needs a content resolver");
    if (args[1].AsText() != ANDROID_ID) return JavaValue{};
    return JavaValue(AndroidId());
}

std::string SecureSettingsStandIn::AndroidId() {
    std::lock_guard lock(mutex_);
    if (!id_.empty()) return id_;
    auto path = (std::filesystem::path(engine::Paths::PersistentDataPath()) / ID_FILE).string();
    if (auto stored = engine::SafeFile::Read(path)) {
        if (IsId(*stored)) return id_ = *stored;
        engine::Log::Warning("Stored secure id is not valid; making a new one");
    }
    id_ = NewId();
    engine::SafeFile::Write(path, id_);  // a failed write is logged; the id still serves this run
    return id_;
}

}  // namespace android
