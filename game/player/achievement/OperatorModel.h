#pragma once
// One condition of an achievement: a property compared against a target. "=" holds at or above the
// target, ">" above it, "<" below it. ID is set when the manager adds the condition (property id +
// expression + target), so equal conditions share one operator.
#include <cstdint>
#include <memory>
#include <string>

namespace Achievement {

class OperatorModel {
public:
    static constexpr const char* ACTIVE_IF_EQUALS_TO = "=";
    static constexpr const char* ACTIVE_IF_GREATER_THAN = ">";
    static constexpr const char* ACTIVE_IF_LESS_THAN = "<";

    std::string ID;
    std::string propertyID;
    std::string expressionString;
    int32_t targetValue = 0;
    bool isSoloUse = false;
};

using OperatorModelRef = std::shared_ptr<OperatorModel>;

}  // namespace Achievement
