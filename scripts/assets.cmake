# Build-time assets: the piano samples Piano/21 .. Piano/108, rendered from Debian's General MIDI sound
# font with fluidsynth. One command per note, so Ninja renders them in parallel and a rebuild skips every
# sample that already exists. Nothing generated here is committed.

set(KEYRUN_PIANO_SOUNDFONT "/usr/share/sounds/sf2/FluidR3_GM.sf2" CACHE FILEPATH
    "General MIDI sound font the piano samples are rendered from (fluid-soundfont-gm)")
set(KEYRUN_PIANO_RATE 48000 CACHE STRING "Sample rate of the rendered piano samples")

find_package(Python3 COMPONENTS Interpreter)
find_program(KEYRUN_FLUIDSYNTH fluidsynth)
find_program(KEYRUN_SOX sox)

set(_piano_dir "${KEYRUN_GENERATED_ASSETS_DIR}/Piano")
set(_piano_script "${CMAKE_SOURCE_DIR}/scripts/render-piano-note")

set(_piano_problem "")
if(NOT EXISTS "${KEYRUN_PIANO_SOUNDFONT}")
  set(_piano_problem "the sound font ${KEYRUN_PIANO_SOUNDFONT} is missing (install fluid-soundfont-gm: scripts/install-deps)")
elseif(NOT Python3_Interpreter_FOUND)
  set(_piano_problem "python3 is not installed")
elseif(NOT KEYRUN_FLUIDSYNTH)
  set(_piano_problem "fluidsynth is not installed (scripts/install-deps)")
elseif(NOT KEYRUN_SOX)
  set(_piano_problem "sox is not installed (scripts/install-deps)")
endif()

if(_piano_problem)
  # Configuring still works; building fails here with the reason.
  message(WARNING "Piano samples cannot be rendered: ${_piano_problem}")
  add_custom_target(keyrun_piano_samples ALL
    COMMAND ${CMAKE_COMMAND} -E echo "error: piano samples cannot be rendered: ${_piano_problem}"
    COMMAND ${CMAKE_COMMAND} -E false
    VERBATIM)
else()
  set(_piano_outputs "")
  foreach(note RANGE 21 108)
    set(_out "${_piano_dir}/${note}.wav")
    add_custom_command(
      OUTPUT "${_out}"
      COMMAND ${Python3_EXECUTABLE} "${_piano_script}" ${note} "${KEYRUN_PIANO_SOUNDFONT}" "${_out}"
              ${KEYRUN_PIANO_RATE}
      DEPENDS "${_piano_script}"
      COMMENT "Rendering piano sample ${note}"
      VERBATIM)
    list(APPEND _piano_outputs "${_out}")
  endforeach()
  add_custom_target(keyrun_piano_samples ALL DEPENDS ${_piano_outputs})
endif()

# The platform and game tests play the samples, so they are rendered before those test programs are
# built. Deferred because the test targets are made after this file is read.
function(_keyrun_piano_test_dependency)
  foreach(t platform_tests game_tests)
    if(TARGET ${t})
      add_dependencies(${t} keyrun_piano_samples)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _keyrun_piano_test_dependency)
