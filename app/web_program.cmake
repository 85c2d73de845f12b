# The browser build of the program: modedash.js, modedash.wasm and modedash.data (the assets and
# the UI font) in the static site folder <build>/site with the page of web/. The same files run
# under node for the headless tests.
set(MODEDASH_SITE_DIR ${PROJECT_BINARY_DIR}/site)

add_executable(modedash web_main.cpp)
target_link_libraries(modedash PRIVATE modedash_app)
modedash_warnings(modedash)
set_target_properties(modedash PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${MODEDASH_SITE_DIR} SUFFIX ".js")

set(font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
target_link_options(modedash PRIVATE
    -sENVIRONMENT=web,node
    -sMIN_WEBGL_VERSION=2
    -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=134217728
    -sTOTAL_STACK=1048576
    -sFORCE_FILESYSTEM=1
    -sEXIT_RUNTIME=1
    -sEXPORTED_RUNTIME_METHODS=FS,ENV,addRunDependency,removeRunDependency
    -lidbfs.js
    -lopenal
    "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/program_pre.js"
    # The assets at /assets (MODEDASH_ASSETS points there) and the font where the renderer looks;
    # SHELL: keeps CMake from merging the repeated option.
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${font}@${font}"
)
set_property(TARGET modedash APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/program_pre.js)

# The page and its scripts beside the program, copied again whenever they change.
set(page_files index.html page.js page.css)
set(page_outputs "")
foreach(file IN LISTS page_files)
    add_custom_command(OUTPUT ${MODEDASH_SITE_DIR}/${file}
        COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/${file} ${MODEDASH_SITE_DIR}/${file}
        DEPENDS ${PROJECT_SOURCE_DIR}/web/${file})
    list(APPEND page_outputs ${MODEDASH_SITE_DIR}/${file})
endforeach()
add_custom_target(web_page ALL DEPENDS ${page_outputs})
