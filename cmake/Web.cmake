# The browser build, configured by scripts/web with emscripten's CMake wrapper. The third-party
# libraries come prebuilt for wasm from BLASTLANE_WEB_PREFIX (scripts/web's cache); header-only
# ones are linked into its include folder.
#   blastlane.html/.js/.wasm/.data  the game for the browser, assets and font preloaded
#   blastlane_node.js/.wasm         the same program for Node, reading the real file system
#                                   (headless runs, compared with the native build's reports)
set(BLASTLANE_WEB_PREFIX "" CACHE PATH "Folder of the wasm builds of the third-party libraries")
if(NOT BLASTLANE_WEB_PREFIX)
  message(FATAL_ERROR "the browser build needs BLASTLANE_WEB_PREFIX (scripts/web sets it)")
endif()
set(WEB_PREFIX ${BLASTLANE_WEB_PREFIX})
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# The readers catch JSON errors, so exceptions stay on (emscripten turns them off by default).
add_compile_options(-Wall -Wextra -Wno-unused-parameter -fexceptions)
add_link_options(-fexceptions)
add_compile_definitions(FMT_HEADER_ONLY GLM_ENABLE_EXPERIMENTAL)
include_directories(SYSTEM ${WEB_PREFIX}/include ${WEB_PREFIX}/include/bullet
  ${WEB_PREFIX}/include/SDL2 ${WEB_PREFIX}/include/imgui ${WEB_PREFIX}/include/stb)

blastlane_sources(ENGINE_SOURCES engine)
add_library(blastlane_engine STATIC ${ENGINE_SOURCES} ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
target_include_directories(blastlane_engine PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(blastlane_engine PRIVATE
  ${WEB_PREFIX}/lib/libsqlite3.a ${WEB_PREFIX}/lib/libBulletDynamics.a
  ${WEB_PREFIX}/lib/libBulletCollision.a ${WEB_PREFIX}/lib/libLinearMath.a)

blastlane_sources(MARKETING_SOURCES marketing)
add_library(blastlane_marketing STATIC ${MARKETING_SOURCES} ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
target_link_libraries(blastlane_marketing PUBLIC blastlane_engine)

blastlane_sources(GAME_SOURCES game)
add_library(blastlane_game STATIC ${GAME_SOURCES} ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
target_link_libraries(blastlane_game PUBLIC blastlane_engine blastlane_marketing)

set(IMGUI_BACKENDS /usr/share/doc/libimgui-dev/examples/backends)
add_library(blastlane_imgui_backends STATIC
  ${IMGUI_BACKENDS}/imgui_impl_sdl.cpp ${IMGUI_BACKENDS}/imgui_impl_opengl3.cpp)
target_include_directories(blastlane_imgui_backends PUBLIC ${WEB_PREFIX}/include/imgui)
target_compile_options(blastlane_imgui_backends PRIVATE -w)
target_link_libraries(blastlane_imgui_backends PUBLIC ${WEB_PREFIX}/lib/libimgui.a)

blastlane_sources(APP_SOURCES app)
list(FILTER APP_SOURCES EXCLUDE REGEX ".*/app/main\\.cpp$")
add_library(blastlane_app STATIC ${APP_SOURCES} ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
target_link_libraries(blastlane_app PUBLIC blastlane_game blastlane_imgui_backends
  ${WEB_PREFIX}/lib/libSDL2.a)

set(WEB_LINK_OPTIONS
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  # SDL's web audio calls these; emscripten adds them only for its own SDL port. (Read from a
  # file: their names start with '$', which the build's shell would expand.)
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/app/web/sdl_audio_functions.json)

set(WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
add_executable(blastlane ${CMAKE_SOURCE_DIR}/app/main.cpp)
set_target_properties(blastlane PROPERTIES SUFFIX ".html")
target_link_libraries(blastlane PRIVATE blastlane_app)
target_link_options(blastlane PRIVATE ${WEB_LINK_OPTIONS}
  -sENVIRONMENT=web -lidbfs.js
  -sEXIT_RUNTIME=0
  # The HTML minifier of this emscripten needs node modules Debian does not ship.
  -sMINIFY_HTML=0
  "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/app/web/shell.html"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${WEB_FONT}@${WEB_FONT}")
# The page and the preloaded files are packed at link time: a change to them links again.
file(GLOB_RECURSE WEB_ASSET_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set_property(TARGET blastlane APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/app/web/shell.html ${WEB_ASSET_FILES})

add_executable(blastlane_node ${CMAKE_SOURCE_DIR}/app/main.cpp)
target_link_libraries(blastlane_node PRIVATE blastlane_app)
# Compiled at start-up from the file: this emscripten would fetch() it, which Node takes for a URL.
target_link_options(blastlane_node PRIVATE ${WEB_LINK_OPTIONS} -sENVIRONMENT=node -sNODERAWFS=1
  -sWASM_ASYNC_COMPILATION=0
  -sEXIT_RUNTIME=1)
