#pragma once
// The framework's JSON value: objects keep their members in the order they were read or added.
#include <nlohmann/json.hpp>

namespace Vantor {

using Json = nlohmann::ordered_json;

}  // namespace Vantor
