/*
 * Backs the log facade's templates with the environment checks that gate them, the writers that
 * pass a finished line to the engine log, and the suffix of Debug lines.
 */
#include "framework/VtDebug.h"

#include "framework/GlobalContext.h"
#include "platform/engine/Log.h"
#include "platform/engine/NumberText.h"
#include "platform/engine/Time.h"

namespace Vantor {

bool VtDebug::IsDebugBuild() { return GlobalContext::Environment().IsDebugBuild(); }
bool VtDebug::ShouldLogDebugInfo() { return GlobalContext::Environment().ShouldLogDebugInfo(); }

std::string VtDebug::DebugSuffix() {
    // Narrowed to float, as "G7" keeps seven significant digits: 12.3456789 seconds becomes
    // 12.34568.
    return ", #### frame = " + std::to_string(engine::Time::FrameCount()) + ", time = " +
           engine::NumberText::Format(static_cast<float>(engine::Time::RealtimeSinceStartup()), "G7") + "s";
}

void VtDebug::WriteInfo(const std::string& line) { engine::Log::Info(line); }
void VtDebug::WriteWarning(const std::string& line) { engine::Log::Warning(line); }
void VtDebug::WriteError(const std::string& line) { engine::Log::Error(line); }

}  // namespace Vantor
