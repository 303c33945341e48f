#pragma once
// The share sheet's answers: how the player shared (the sheet's own method text) and whether the share
// went through. Built from two values or from the sheet's answer, a JSON object {"Method": text,
// "Completed": bool}; a member that is missing (or of another type) keeps its default, and an answer
// that is not a JSON object gives the defaults.
#include <string>

#include "framework/EventCenter.h"

namespace Vantor {

struct ShareResultFields {
    std::string method;
    bool completed = false;

    static ShareResultFields FromJson(const std::string& answer);
};

struct ShareScreenEvent : IEventWithData {
    ShareScreenEvent() = default;
    ShareScreenEvent(std::string method, bool completed) : method(std::move(method)), completed(completed) {}
    explicit ShareScreenEvent(const std::string& answer);

    std::string method;
    bool completed = false;
};

struct ShareVideoEvent : IEventWithData {
    ShareVideoEvent() = default;
    ShareVideoEvent(std::string method, bool completed) : method(std::move(method)), completed(completed) {}
    explicit ShareVideoEvent(const std::string& answer);

    std::string method;
    bool completed = false;
};

}  // namespace Vantor
