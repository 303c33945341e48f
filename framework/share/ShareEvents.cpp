/*
 * Reads the share sheet's JSON answer into the two share events, which both go through
 * ShareResultFields::FromJson so that they treat bad input alike.
 */
#include "framework/share/ShareEvents.h"

#include "framework/Json.h"
#include "framework/PluginNames.h"

namespace Vantor {

ShareResultFields ShareResultFields::FromJson(const std::string& answer) {
    ShareResultFields out;
    // With exceptions turned off, a parse error yields a discarded value, which is not an object
    // and so ends in the defaults below.
    auto json = Json::parse(answer, nullptr, false);
    if (!json.is_object()) return out;
    auto method = json.find(PluginNames::SHARE_RESULT_METHOD);
    if (method != json.end() && method->is_string()) out.method = method->get<std::string>();
    // Only a real JSON boolean counts: the text "true" or the number 1 leaves completed false.
    auto completed = json.find(PluginNames::SHARE_RESULT_COMPLETED);
    if (completed != json.end() && completed->is_boolean()) out.completed = completed->get<bool>();
    return out;
}

ShareScreenEvent::ShareScreenEvent(const std::string& answer) {
    auto f = ShareResultFields::FromJson(answer);
    method = f.method;
    completed = f.completed;
}

ShareVideoEvent::ShareVideoEvent(const std::string& answer) {
    auto f = ShareResultFields::FromJson(answer);
    method = f.method;
    completed = f.completed;
}

}  // namespace Vantor
