# Every third-party library comes from Debian packages (scripts/install-deps).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
# Tests only (loopback fake servers). Debian builds it as a library with SSL, zlib and brotli on;
# the pkg-config flags carry the matching defines.
pkg_check_modules(CPPHTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)

add_library(keyrun_deps INTERFACE)
target_link_libraries(keyrun_deps INTERFACE
  nlohmann_json::nlohmann_json CURL::libcurl OpenSSL::Crypto
  PkgConfig::SDL2 PkgConfig::SDL2_TTF PkgConfig::SDL2_IMAGE PkgConfig::FONTCONFIG
  Threads::Threads)

# Dear ImGui ships as sources plus a shared library in Debian; its SDL back ends are compiled here.
find_path(IMGUI_INCLUDE_DIR imgui.h PATH_SUFFIXES imgui)
find_library(IMGUI_LIBRARY imgui)
# Debian's static libimgui leaves its font packing and rasterising to libstb.
find_library(STB_LIBRARY stb)
if(IMGUI_INCLUDE_DIR AND IMGUI_LIBRARY AND STB_LIBRARY)
  target_include_directories(keyrun_deps INTERFACE ${IMGUI_INCLUDE_DIR})
  target_link_libraries(keyrun_deps INTERFACE ${IMGUI_LIBRARY} ${STB_LIBRARY})
  target_compile_definitions(keyrun_deps INTERFACE KEYRUN_HAVE_IMGUI=1)
endif()
