include_guard(GLOBAL)

# Loaded by scripts/sanitize.sh (CMAKE_PROJECT_INCLUDE) with SORV_SANITIZE set to
# "thread" or "address". Instruments the sound engine (engine/: output, mixer,
# decoders, players, channels, scheduler) and the tests' own code; the rest of the
# program runs on the Qt thread only and keeps the build's usual flags, so that its
# objects come from the compiler cache of the ordinary build. Every executable
# links the sanitizer's runtime, which watches every allocation and thread.
if(SORV_SANITIZE STREQUAL "thread")
    set(SORV_SANITIZE_FLAGS -fsanitize=thread)
elseif(SORV_SANITIZE STREQUAL "address")
    set(SORV_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all)
else()
    message(FATAL_ERROR "SORV_SANITIZE must be thread or address")
endif()
# -O1 and line tables: quick to build and to run, and reports name file and line.
set(SORV_SANITIZE_COMPILE ${SORV_SANITIZE_FLAGS} -O1 -g1 -fno-omit-frame-pointer)
add_link_options(${SORV_SANITIZE_FLAGS})

function(sorv_sanitize_sources dir)
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "LIBRARY|EXECUTABLE")
            continue()
        endif()
        get_target_property(sources ${target} SOURCES)
        foreach(source IN LISTS sources)
            get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${dir}")
            file(RELATIVE_PATH relative "${CMAKE_SOURCE_DIR}" "${path}")
            if(relative MATCHES "^(engine|tests|bench)/.*\\.cpp$")
                set_property(SOURCE "${path}" TARGET_DIRECTORY ${target}
                             APPEND PROPERTY COMPILE_OPTIONS ${SORV_SANITIZE_COMPILE})
            endif()
        endforeach()
    endforeach()
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        sorv_sanitize_sources("${subdir}")
    endforeach()
endfunction()

# Runs once every target of the project is defined.
cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL sorv_sanitize_sources
               "${CMAKE_SOURCE_DIR}")
