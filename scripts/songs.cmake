# Build-time songs: every assets/songsrc/<storeID>.abc becomes the song file songsmidi/<storeID>.mid
# (track 0 playback, track 1 tiles) and the shipped tile data songs/<storeID>.json, made with the game's
# own reader and tile conversion. menu_tune.abc becomes the menu tune Midi/menuTune.mid. Nothing generated
# here is committed.

find_program(KEYRUN_ABC2MIDI abc2midi)

add_executable(keyrun_songbake ${CMAKE_SOURCE_DIR}/scripts/songbake/main.cpp)
target_link_libraries(keyrun_songbake PRIVATE keyrun_game)

set(_song_src_dir "${CMAKE_SOURCE_DIR}/assets/songsrc")
set(_song_store "${CMAKE_SOURCE_DIR}/assets/store.csv")
set(_song_raw_dir "${CMAKE_BINARY_DIR}/songsraw")
set(_song_midi_dir "${KEYRUN_GENERATED_ASSETS_DIR}/songsmidi")
set(_song_tile_dir "${KEYRUN_GENERATED_ASSETS_DIR}/songs")
set(_song_menu_dir "${KEYRUN_GENERATED_ASSETS_DIR}/Midi")
file(MAKE_DIRECTORY ${_song_raw_dir} ${_song_midi_dir} ${_song_tile_dir} ${_song_menu_dir})

file(GLOB _song_sources CONFIGURE_DEPENDS "${_song_src_dir}/*.abc")

if(NOT KEYRUN_ABC2MIDI)
  message(WARNING "Songs cannot be built: abc2midi is not installed (abcmidi, scripts/install-deps)")
  add_custom_target(keyrun_songs ALL
    COMMAND ${CMAKE_COMMAND} -E echo "error: songs cannot be built: abc2midi is not installed"
    COMMAND ${CMAKE_COMMAND} -E false
    VERBATIM)
else()
  set(_song_outputs "")
  foreach(_abc ${_song_sources})
    get_filename_component(_id "${_abc}" NAME_WE)
    set(_raw "${_song_raw_dir}/${_id}.mid")
    if(_id STREQUAL "menu_tune")
      set(_mid "${_song_menu_dir}/menuTune.mid")
    else()
      set(_mid "${_song_midi_dir}/${_id}.mid")
    endif()
    # abc2midi answers 0 even on some errors, so the old output is removed first and the bake step
    # fails when no file was written.
    add_custom_command(
      OUTPUT "${_mid}"
      COMMAND ${CMAKE_COMMAND} -E rm -f "${_raw}"
      COMMAND ${KEYRUN_ABC2MIDI} "${_abc}" 1 -o "${_raw}" -silent
      COMMAND keyrun_songbake midi "${_raw}" "${_mid}"
      DEPENDS "${_abc}" keyrun_songbake
      COMMENT "Building song ${_id}"
      VERBATIM)
    list(APPEND _song_outputs "${_mid}")
    if(NOT _id STREQUAL "menu_tune")
      set(_json "${_song_tile_dir}/${_id}.json")
      add_custom_command(
        OUTPUT "${_json}"
        COMMAND keyrun_songbake tiles "${_mid}" "${_song_store}" "${_id}" "${_json}"
        DEPENDS "${_mid}" "${_song_store}" keyrun_songbake
        COMMENT "Converting song ${_id} to tiles"
        VERBATIM)
      list(APPEND _song_outputs "${_json}")
    endif()
  endforeach()
  add_custom_target(keyrun_songs ALL DEPENDS ${_song_outputs})
endif()

# The content tests read the generated songs, so they are made before the test program is built.
function(_keyrun_songs_test_dependency)
  if(TARGET game_tests)
    add_dependencies(game_tests keyrun_songs)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _keyrun_songs_test_dependency)
