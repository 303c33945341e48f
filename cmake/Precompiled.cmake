# Precompiled headers. Most of a compile here is spent reading the same standard, JSON and engine headers,
# so each kind of target reads them once: the libraries and the program share keyrun_platform's, the
# test programs share platform_tests'. Only headers that no source configures with macros of its own
# belong here. KEYRUN_PCH=OFF builds without them.
option(KEYRUN_PCH "Precompile the common headers" ON)

set(KEYRUN_PCH_HEADERS
  <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstring> <deque> <filesystem> <fstream>
  <functional> <iomanip> <map> <memory> <mutex> <optional> <random> <set> <span> <sstream> <string>
  <string_view> <unordered_map> <unordered_set> <utility> <variant> <vector>
  <nlohmann/json.hpp>
  "${CMAKE_SOURCE_DIR}/platform/engine/GameObject.h"
  "${CMAKE_SOURCE_DIR}/platform/engine/Component.h"
  "${CMAKE_SOURCE_DIR}/platform/engine/Log.h"
  "${CMAKE_SOURCE_DIR}/platform/engine/Routine.h"
  "${CMAKE_SOURCE_DIR}/platform/engine/JsonRecord.h"
  "${CMAKE_SOURCE_DIR}/platform/engine/DateTime.h")

# keyrun_precompile(target [extra headers...]): target builds the precompiled headers.
function(keyrun_precompile target)
  if(KEYRUN_PCH)
    target_precompile_headers(${target} PRIVATE ${KEYRUN_PCH_HEADERS} ${ARGN})
  endif()
endfunction()

# keyrun_precompile_from(target owner): target uses owner's precompiled headers (same flags needed).
function(keyrun_precompile_from target owner)
  if(KEYRUN_PCH)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  endif()
endfunction()
