# The page host's memory and idle CPU, signed out and signed in to the local service
# (run: bin/pagehost_footprint [idle-seconds]).
if(ORVO_BUILD_GUI AND TARGET orvo_testsupport_service)
    set(pagehost_src ${PROJECT_SOURCE_DIR}/src/pagehost)
    # CExplorer loads the engine from the OrvoPageHost module beside the executable.
    add_executable(pagehost_footprint ${CMAKE_CURRENT_LIST_DIR}/pagehost_footprint.cpp
        ${pagehost_src}/explorer.cpp ${pagehost_src}/pagehostmodule_linux.cpp
        ${pagehost_src}/webengineprocess.cpp ${pagehost_src}/remotepageengine.cpp)
    add_dependencies(pagehost_footprint OrvoPageHost orvopagehost)
    target_include_directories(pagehost_footprint PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(pagehost_footprint PRIVATE orvocore orvopagechannel orvo_testsupport_service Qt6::WebEngineWidgets
        Qt6::Test)
endif()
