/*
 * Holds the untemplated parts of the event hub: the two chain tables, built on first use and
 * emptied by an engine reset, and the error lines that name an event type.
 */
#include "framework/EventCenter.h"

#include <cxxabi.h>

#include <cstdlib>
#include <string>

#include "framework/VtDebug.h"
#include "platform/engine/Reset.h"

namespace Vantor {
namespace {

constexpr const char* TAG = "EventCenter";

std::string TypeName(const std::type_info& type) {
    int status = 0;
    // The demangler's result comes from malloc, so it is copied before being freed; on failure the
    // raw name serves.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = (status == 0 && demangled) ? demangled : type.name();
    std::free(demangled);
    return out;
}

}  // namespace

void EventCenter::RefuseEmpty(const std::type_info& type) {
    VtDebug::LogError(TAG, "Refused an empty callback for " + TypeName(type));
}

void EventCenter::LogFailure(const std::type_info& type, std::exception_ptr failure) {
    std::string what = "unknown failure";
    try {
        // An exception_ptr can't be inspected directly, so it is rethrown to reach the message;
        // types outside std::exception keep the default text.
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    VtDebug::LogError(TAG, "A listener of " + TypeName(type) + " failed: " + what);
}

EventCenter::Table& EventCenter::Plain() {
    // Never deleted, so static destructors that unregister late still find a live table.
    static Table* table = [] {
        auto* t = new Table();
        engine::RegisterReset([] { Plain().clear(); });
        return t;
    }();
    return *table;
}

EventCenter::Table& EventCenter::WithData() {
    static Table* table = [] {
        auto* t = new Table();
        engine::RegisterReset([] { WithData().clear(); });
        return t;
    }();
    return *table;
}

}  // namespace Vantor
