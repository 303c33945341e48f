/*
 * Builds the shared registry on first use and again after a reset, which leaves references from
 * earlier Default() calls dangling.
 */
#include "framework/ServiceLocator.h"

#include "platform/engine/Reset.h"

namespace Vantor {

ServiceLocator& ServiceLocator::Default() {
    static std::unique_ptr<ServiceLocator> instance;
    static bool registered = [] {
        engine::RegisterReset([] { instance.reset(); });
        return true;
    }();
    (void)registered;
    if (!instance) instance = std::make_unique<ServiceLocator>();
    return *instance;
}

}  // namespace Vantor
