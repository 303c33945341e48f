#pragma once
// One achievement counter's record: its id, the value it starts from and holds now, and an optional tag
// ("daily") by which a group of counters is reset together.
#include <cstdint>
#include <memory>
#include <string>

namespace Achievement {

class PropertyModel {
public:
    std::string ID;
    int32_t initValue = 0;
    int32_t currentValue = 0;
    std::string tag;
};

using PropertyModelRef = std::shared_ptr<PropertyModel>;

}  // namespace Achievement
