# The browser build: the game as posewall.js + posewall.wasm, its content packed in
# posewall.data, and the page around it (web/), all in POSEWALL_WEB_OUT.
set(POSEWALL_WEB_OUT "${CMAKE_BINARY_DIR}/page" CACHE PATH "Folder the page is written to")
set(POSEWALL_WEB_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
    CACHE FILEPATH "The font packed with the content")
set(out "${POSEWALL_WEB_OUT}")

# The font goes with the content cut down to the letters the game can show (its texts are
# ASCII; Latin-1, punctuation and arrows for names and numbers typed in later): a tenth of
# the whole font's download. Glyph shapes, metrics and kerning stay as they are, so text is laid
# out to the same pixels as on the desktop.
find_program(POSEWALL_PYFTSUBSET pyftsubset REQUIRED)
set(POSEWALL_WEB_FONT_CHARS "U+0020-007E,U+00A0-00FF,U+2010-2027,U+2030-203A,U+20AC,U+2122,U+2190-2193")
set(web_font "${CMAKE_BINARY_DIR}/font/DejaVuSans-Bold.ttf")
add_custom_command(OUTPUT ${web_font}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/font
  COMMAND ${POSEWALL_PYFTSUBSET} ${POSEWALL_WEB_FONT} --unicodes=${POSEWALL_WEB_FONT_CHARS}
          --drop-tables+=FFTM --output-file=${web_font}
  DEPENDS ${POSEWALL_WEB_FONT} VERBATIM)
add_custom_target(web_font DEPENDS ${web_font})
set(web "${CMAKE_CURRENT_SOURCE_DIR}/web")

# What every program of the browser build links with: WebGL 2, SDL's backends of Emscripten
# (through the libraries of scripts/web-deps); the game's programs add the content under /assets.
set(POSEWALL_WEB_RUNTIME_OPTIONS
  -sUSE_SDL=0 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1
  # The game needs no WebGL extension: enabling every one the browser has costs a GPU round
  # trip each, 50 ms at the start on a software GL.
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  # SDL's audio and its callbacks call these library functions of Emscripten's.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_SOURCE_DIR}/cmake/WebLibraryFunctions.json")
set(POSEWALL_WEB_LINK_OPTIONS ${POSEWALL_WEB_RUNTIME_OPTIONS}
  "--preload-file=${CMAKE_CURRENT_SOURCE_DIR}/assets@/assets"
  "--preload-file=${web_font}@/assets/Fonts/DejaVuSans-Bold.ttf"
  --exclude-file=*.md)

set_target_properties(posewall PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${out}" SUFFIX ".js")
target_link_options(posewall PRIVATE ${POSEWALL_WEB_LINK_OPTIONS} -lidbfs.js
  -sEXPORTED_FUNCTIONS=_main,_posewall_dump,_posewall_screens,_posewall_frames,_posewall_back,_posewall_hidden
  -sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString,addRunDependency,removeRunDependency)
add_dependencies(posewall web_font)
set_property(TARGET posewall APPEND PROPERTY LINK_DEPENDS ${web_font}
             ${CMAKE_CURRENT_SOURCE_DIR}/cmake/WebLibraryFunctions.json)

# The page's own files, the icons drawn at the sizes a phone asks for, then the service worker,
# which lists every file with a version taken from their contents.
file(GLOB page_files CONFIGURE_DEPENDS ${web}/*.html ${web}/*.js ${web}/*.webmanifest ${web}/*.css)
list(FILTER page_files EXCLUDE REGEX ".*/sw\\.js$")
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(icons)
foreach(size 192 512)
  set(icon "${CMAKE_BINARY_DIR}/icons/icon-${size}.png")
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tools/make_icon.py --size ${size}
            --out ${icon}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tools/make_icon.py VERBATIM)
  list(APPEND icons ${icon})
endforeach()
add_custom_target(web_page ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page_files} ${icons} ${out}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_CURRENT_SOURCE_DIR}/assets/Icons/posewall.png
          ${out}/icon-64.png
  COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DTEMPLATE=${web}/sw.js
          -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/WebServiceWorker.cmake
  DEPENDS posewall ${page_files} ${icons} ${web}/sw.js ${CMAKE_CURRENT_SOURCE_DIR}/cmake/WebServiceWorker.cmake
  VERBATIM)

# The benchmark's program of one frame of game logic (bench/stage_frames), built on demand by
# scripts/web --bench into its own folder: it is no part of the page.
add_executable(posewall_stage_frames EXCLUDE_FROM_ALL
               ${CMAKE_CURRENT_SOURCE_DIR}/bench/stage_frames/StageFrames.cpp
               ${CMAKE_CURRENT_SOURCE_DIR}/bench/BenchGame.cpp)
target_include_directories(posewall_stage_frames PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/bench)
target_compile_options(posewall_stage_frames PRIVATE ${POSEWALL_WARNINGS})
target_link_libraries(posewall_stage_frames PRIVATE posewall_app)
set_target_properties(posewall_stage_frames PROPERTIES
                      RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/stage-frames" SUFFIX ".js")
target_link_options(posewall_stage_frames PRIVATE ${POSEWALL_WEB_LINK_OPTIONS})
add_dependencies(posewall_stage_frames web_font)
add_custom_command(TARGET posewall_stage_frames POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different
          ${CMAKE_CURRENT_SOURCE_DIR}/bench/stage_frames/index.html ${CMAKE_BINARY_DIR}/stage-frames/
  VERBATIM)

# The floors the page's start is measured against (scripts/web --bench): a bare canvas page,
# and a bare SDL window built and linked as the game is, with none of the game.
set(floor "${CMAKE_CURRENT_SOURCE_DIR}/bench/floor")
add_executable(posewall_bare_web_window EXCLUDE_FROM_ALL ${floor}/BareWebWindow.cpp)
target_compile_options(posewall_bare_web_window PRIVATE ${POSEWALL_WARNINGS})
target_link_libraries(posewall_bare_web_window PRIVATE PkgConfig::SDL2)
set_target_properties(posewall_bare_web_window PROPERTIES
                      RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/floor" SUFFIX ".js")
target_link_options(posewall_bare_web_window PRIVATE ${POSEWALL_WEB_RUNTIME_OPTIONS})
add_custom_target(posewall_web_floors
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${floor}/web/canvas.html ${floor}/web/window.html
          ${CMAKE_BINARY_DIR}/floor/
  DEPENDS posewall_bare_web_window ${floor}/web/canvas.html ${floor}/web/window.html VERBATIM)

# The libraries whose code runs as the game starts and its screens load, and hardly in a frame of
# play, compiled for size: the browser compiles each function on its first call, in the start's
# frames, and smaller functions compile sooner. (The screens' and the HUD's code runs in every
# frame: for size, a frame of play takes 15% longer.)
foreach(target engine_assets engine_persistence engine_audio posewall_services posewall_util
               posewall_app)
  target_compile_options(${target} PRIVATE -Os)
endforeach()
