# The sound backend's memory cost (run: bin/soundplayer_footprint).
add_executable(soundplayer_footprint ${CMAKE_CURRENT_LIST_DIR}/soundplayer_footprint.cpp)
target_link_libraries(soundplayer_footprint PRIVATE orvokit)
add_dependencies(soundplayer_footprint orvo_sounds)
