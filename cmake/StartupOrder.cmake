# The code the program runs while it starts is laid out together (tools/startup-order lists it), so that a
# start maps a few hundred KiB of the program's code instead of nearly all of it. That takes lld, which
# orders sections by the symbols of a list; each function is compiled into a section of its own for it.
# Without lld the program links as usual.
set(ORVO_STARTUP_ORDER_FILE ${PROJECT_SOURCE_DIR}/src/app/startup-order.txt)
set(orvo_lld_default OFF)
if(NOT WIN32 AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT ORVO_BUILD_FUZZ)
    include(CheckLinkerFlag)
    check_linker_flag(CXX "-fuse-ld=lld" ORVO_HAVE_LLD)
    set(orvo_lld_default ${ORVO_HAVE_LLD})
endif()
option(ORVO_STARTUP_ORDER "Link the program with its start-up code laid out together (needs lld)" ${orvo_lld_default})

if(ORVO_STARTUP_ORDER)
    add_compile_options(-ffunction-sections)
endif()

# For the program's executables and Orvoskin: the code the start runs comes first.
function(orvo_startup_order target)
    if(ORVO_STARTUP_ORDER)
        target_link_options(${target} PRIVATE -fuse-ld=lld
            "LINKER:--symbol-ordering-file=${ORVO_STARTUP_ORDER_FILE}" LINKER:--no-warn-symbol-ordering)
        set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${ORVO_STARTUP_ORDER_FILE})
    endif()
endfunction()
