# Shared helpers for the layer CMakeLists files.

function(modedash_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    # g++ 12 reports false overlaps in std::string concatenation at -O3 (its bug 105329).
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
    # The browser build's libc++ has only <experimental/coroutine> (engine/core/coroutine_support.h).
    if(EMSCRIPTEN)
        target_compile_options(${target} PRIVATE -Wno-deprecated-experimental-coroutine)
    endif()
    if(MODEDASH_WARNINGS_AS_ERRORS)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# modedash_library(<name> SOURCES ... [DEPENDS ...] [PRIVATE_DEPENDS ...])
# Builds a static library whose public include root is the repository root, so headers are
# included as "engine/core/scene_object.h".
function(modedash_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
    modedash_warnings(${name})
endfunction()

# modedash_test(<name> SOURCES ... DEPENDS ...)
# One GoogleTest executable per layer, registered case by case with CTest.
function(modedash_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;PROPERTIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    modedash_warnings(${name})
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${ARG_PROPERTIES})
endfunction()

# Adds every direct subfolder of the current source folder that has a CMakeLists.txt, so that a
# new subsystem folder needs no edit here.
function(modedash_add_subfolders)
    file(GLOB entries LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
    foreach(entry IN LISTS entries)
        if(IS_DIRECTORY ${entry} AND EXISTS ${entry}/CMakeLists.txt)
            add_subdirectory(${entry})
        endif()
    endforeach()
endfunction()

# modedash_source_version(<target> <header> <constant> SOURCES ...)
# Generates <header> (included as "<header>" from the build's generated/ folder) with the string
# constant <constant>: a hash of the SOURCES (paths from the repository root). It is made again
# whenever one of them changes, so data that the code makes and a cache keeps (synthesized sounds,
# drawn pictures) can be keyed by the version of the code that made it.
function(modedash_source_version target header constant)
    cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
    set(output ${PROJECT_BINARY_DIR}/generated/${header})
    list(TRANSFORM ARG_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/)
    list(JOIN ARG_SOURCES "|" joined)
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -DOUTPUT=${output} -DCONSTANT=${constant} -DSOURCES=${joined}
                -P ${PROJECT_SOURCE_DIR}/cmake/source_version.cmake
        DEPENDS ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/source_version.cmake
        COMMENT "Hashing the sources of ${constant}"
        VERBATIM)
    target_sources(${target} PRIVATE ${output})
    target_include_directories(${target} PRIVATE ${PROJECT_BINARY_DIR}/generated)
endfunction()
