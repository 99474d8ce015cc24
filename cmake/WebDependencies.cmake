# The browser build's libraries, built by scripts/web-deps into POSEWALL_WEB_DEPS, under the
# names the native build gets from pkg-config and CMake packages.
set(POSEWALL_WEB_DEPS "" CACHE PATH "Folder of the libraries built by scripts/web-deps")
if(NOT EXISTS "${POSEWALL_WEB_DEPS}/.complete")
  message(FATAL_ERROR "POSEWALL_WEB_DEPS (${POSEWALL_WEB_DEPS}) holds no finished build of "
                      "scripts/web-deps; build with scripts/web")
endif()
set(deps "${POSEWALL_WEB_DEPS}")

function(posewall_web_library name)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDES}"
                                           INTERFACE_LINK_LIBRARIES "${ARG_LIBS}")
endfunction()

posewall_web_library(PkgConfig::SDL2 INCLUDES ${deps}/include/SDL2 LIBS ${deps}/lib/libSDL2.a)
posewall_web_library(PkgConfig::SDL2_MIXER INCLUDES ${deps}/include/SDL2
                     LIBS ${deps}/lib/libSDL2_mixer.a)
posewall_web_library(PkgConfig::SDL2_TTF INCLUDES ${deps}/include/SDL2
                     LIBS "${deps}/lib/libSDL2_ttf.a;${deps}/lib/libfreetype.a")
posewall_web_library(PkgConfig::BULLET INCLUDES ${deps}/include/bullet
                     LIBS "${deps}/lib/libBulletDynamics.a;${deps}/lib/libBulletCollision.a;${deps}/lib/libLinearMath.a")
# WebGL 2 is linked directly (platform/Gl.h); there is no loader.
posewall_web_library(PkgConfig::EPOXY)
posewall_web_library(nlohmann_json::nlohmann_json INCLUDES ${deps}/include)
posewall_web_library(glm::glm INCLUDES ${deps}/include)
posewall_web_library(Threads::Threads)
set(BULLET_INCLUDE_DIRS ${deps}/include/bullet)

# Nothing is built to catch exceptions (the JSON reader keeps its errors without them):
# catching in WebAssembly here goes through JavaScript on every call that might throw, in the
# game's code and in the standard library's alike, which slows the whole game several times over.
# The standard library here has coroutines only as the Coroutines TS (platform/routines/
# Coroutine.h); a routine handing over to the one it waits on is a tail call, which WebAssembly
# has as a feature (every current browser). GCC's warning pragmas are unknown to clang, and
# clang 14 takes a routine that starts itself anew after its last wait for endless recursion.
add_compile_options(-mtail-call)
add_link_options(-mtail-call)
# The game's code is optimized whole at the link (inlined across its files and layers), and with
# 128-bit SIMD the compiler moves and computes four floats at a time: together a game frame about
# a tenth shorter. Neither Bullet nor glm switches to its SSE code for SIMD: their arithmetic
# stays the desktop's.
add_compile_options(-flto -msimd128)
add_link_options(-flto -msimd128)
list(APPEND POSEWALL_WARNINGS -Wno-deprecated-experimental-coroutine -Wno-unknown-warning-option
     -Wno-infinite-recursion)
