# The browser build (emscripten): the libraries that the desktop build finds on the system are
# given here as imported targets of the same names, so the layers' CMakeLists stay as they are.
# C libraries come from build/web-deps (scripts/build-web-deps builds them with emscripten from
# Debian's source packages); header-only ones from their Debian include folders, each linked
# into a folder of its own so that the rest of /usr/include (the host's C library) stays out.
set(MODEDASH_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH
    "Bullet and SQLite built with emscripten (scripts/build-web-deps)")
if(NOT EXISTS "${MODEDASH_WEB_DEPS}/lib/libBulletDynamics.a" OR NOT EXISTS "${MODEDASH_WEB_DEPS}/lib/libsqlite3.a")
    message(FATAL_ERROR "No browser builds of Bullet and SQLite in ${MODEDASH_WEB_DEPS}: run scripts/build-web-deps")
endif()
list(PREPEND CMAKE_MODULE_PATH "${CMAKE_CURRENT_LIST_DIR}/web")

set(web_include "${PROJECT_BINARY_DIR}/web-include")
file(MAKE_DIRECTORY "${web_include}")
foreach(folder spdlog fmt glm nlohmann CLI)
    if(NOT EXISTS "/usr/include/${folder}")
        message(FATAL_ERROR "/usr/include/${folder} is missing: run scripts/install-deps")
    endif()
    file(CREATE_LINK "/usr/include/${folder}" "${web_include}/${folder}" SYMBOLIC)
endforeach()

function(modedash_web_target name)
    cmake_parse_arguments(ARG "" "" "INCLUDES;DEFINES;LIBS" ${ARGN})
    add_library(${name} INTERFACE IMPORTED GLOBAL)
    set_target_properties(${name} PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDES}"
        INTERFACE_COMPILE_DEFINITIONS "${ARG_DEFINES}"
        INTERFACE_LINK_LIBRARIES "${ARG_LIBS}")
endfunction()

# Debian's spdlog uses the separate fmt, which is header-only when asked.
modedash_web_target(fmt::fmt INCLUDES "${web_include}" DEFINES FMT_HEADER_ONLY)
modedash_web_target(spdlog::spdlog INCLUDES "${web_include}" LIBS fmt::fmt)
modedash_web_target(glm::glm INCLUDES "${web_include}")
modedash_web_target(nlohmann_json::nlohmann_json INCLUDES "${web_include}")
modedash_web_target(CLI11::CLI11 INCLUDES "${web_include}")
enable_language(C)
add_library(modedash_web_stb STATIC ${CMAKE_CURRENT_LIST_DIR}/web/stb_implementation.c)
target_include_directories(modedash_web_stb SYSTEM PUBLIC /usr/include/stb)
modedash_web_target(PkgConfig::STB INCLUDES /usr/include/stb LIBS modedash_web_stb)
modedash_web_target(SQLite::SQLite3 INCLUDES "${MODEDASH_WEB_DEPS}/include"
    LIBS "${MODEDASH_WEB_DEPS}/lib/libsqlite3.a")
modedash_web_target(PkgConfig::BULLET INCLUDES "${MODEDASH_WEB_DEPS}/include/bullet"
    LIBS "${MODEDASH_WEB_DEPS}/lib/libBulletDynamics.a;${MODEDASH_WEB_DEPS}/lib/libBulletCollision.a;${MODEDASH_WEB_DEPS}/lib/libLinearMath.a")
# Emscripten's own OpenAL, on WebAudio.
modedash_web_target(OpenAL::OpenAL LIBS "-lopenal")
