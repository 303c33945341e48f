#pragma once
// An inert placeholder for conversion tracking: nothing creates or calls it, and its operations do nothing.
#include <string>

#include "game/foundation/MonoSingleton.h"

namespace Nuvo::Utils {

class ConversionTrackingManager : public MonoSingleton<ConversionTrackingManager> {
public:
    void Initialize(const std::string& /*advertiserID*/, const std::string& /*conversionKey*/) {}
    void OnApplicationPause(bool /*paused*/) override {}
};

}  // namespace Nuvo::Utils
