# The engine: one static library per folder of src/platform, in layers from routines at the
# bottom to input at the top; `all` installs them together. A module sees only itself and
# the modules below it: each library compiles against its own include root, which links just
# those folders, so an include that reaches up names a file that does not exist there.
set(POSEWALL_ENGINE_MODULES routines objects assets persistence physics ui animation particles
    audio render input all)
set(POSEWALL_ENGINE_ROOTS ${CMAKE_BINARY_DIR}/engine_include)

# posewall_engine_module(name DEPS modules... LIBS third-party...)
function(posewall_engine_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;LIBS" ${ARGN})
  set(visible ${name})
  foreach(dep ${ARG_DEPS})
    get_property(below GLOBAL PROPERTY posewall_engine_sees_${dep})
    list(APPEND visible ${below})
  endforeach()
  list(REMOVE_DUPLICATES visible)
  set_property(GLOBAL PROPERTY posewall_engine_sees_${name} ${visible})

  set(root ${POSEWALL_ENGINE_ROOTS}/${name})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/platform)
  foreach(module ${visible})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/platform/${module} ${root}/platform/${module}
         SYMBOLIC)
  endforeach()

  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/platform/${name}/*.cpp)
  add_library(engine_${name} STATIC ${sources})
  target_include_directories(engine_${name} PUBLIC ${root})
  target_compile_options(engine_${name} PRIVATE ${POSEWALL_WARNINGS})
  list(TRANSFORM ARG_DEPS PREPEND engine_ OUTPUT_VARIABLE dep_targets)
  target_link_libraries(engine_${name} PUBLIC ${dep_targets} ${ARG_LIBS})
endfunction()

posewall_engine_module(routines LIBS glm::glm)
target_compile_definitions(engine_routines PUBLIC GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)
posewall_engine_module(objects DEPS routines LIBS nlohmann_json::nlohmann_json)
posewall_engine_module(assets DEPS objects)
posewall_engine_module(persistence DEPS objects)
posewall_engine_module(physics DEPS assets LIBS PkgConfig::BULLET)
# Bullet's headers are not warning-clean; treat them as system headers.
target_include_directories(engine_physics SYSTEM PUBLIC ${BULLET_INCLUDE_DIRS})
posewall_engine_module(ui DEPS assets)
posewall_engine_module(animation DEPS ui)
posewall_engine_module(particles DEPS assets)
posewall_engine_module(audio DEPS assets LIBS PkgConfig::SDL2 PkgConfig::SDL2_MIXER)
posewall_engine_module(render DEPS ui particles physics LIBS PkgConfig::SDL2 PkgConfig::SDL2_TTF
                       PkgConfig::EPOXY)
# The renderers' shaders are built into the program from their .glsl files.
file(GLOB shader_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/platform/render/shaders/*.glsl)
list(JOIN shader_files "|" shader_list)
set(shader_source ${PROJECT_BINARY_DIR}/generated/ShaderSources.cpp)
add_custom_command(
  OUTPUT ${shader_source}
  COMMAND ${CMAKE_COMMAND} -DIN=${shader_list} -DOUT=${shader_source} -P
          ${PROJECT_SOURCE_DIR}/cmake/EmbedShaders.cmake
  DEPENDS ${shader_files} ${PROJECT_SOURCE_DIR}/cmake/EmbedShaders.cmake
  VERBATIM)
target_sources(engine_render PRIVATE ${shader_source})
posewall_engine_module(input DEPS render animation LIBS PkgConfig::SDL2 Threads::Threads)
posewall_engine_module(all DEPS input audio persistence)

# The whole engine, for the game and its tests.
add_library(posewall_platform INTERFACE)
target_link_libraries(posewall_platform INTERFACE engine_all)

# One test per module: a file of the module that includes a header of a module it does not
# see (the nearest one above it) must fail to compile, for the want of that very header.
function(posewall_engine_order_tests)
  set(probes ${CMAKE_BINARY_DIR}/engine_probes)
  foreach(module ${POSEWALL_ENGINE_MODULES})
    get_property(visible GLOBAL PROPERTY posewall_engine_sees_${module})
    set(above "")
    list(FIND POSEWALL_ENGINE_MODULES ${module} at)
    list(SUBLIST POSEWALL_ENGINE_MODULES ${at} -1 higher)
    foreach(other ${higher})
      if(NOT other IN_LIST visible)
        set(above ${other})
        break()
      endif()
    endforeach()
    if(NOT above)
      continue()
    endif()
    file(GLOB headers ${PROJECT_SOURCE_DIR}/src/platform/${above}/*.h)
    list(SORT headers)
    list(GET headers 0 header)
    get_filename_component(header ${header} NAME)
    set(probe ${probes}/${module}/ReachesUp.cpp)
    file(WRITE ${probe} "#include \"platform/${above}/${header}\"\n")
    add_test(NAME engine_module_${module}_cannot_include_${above}
             COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only
                     -I${POSEWALL_ENGINE_ROOTS}/${module} ${probe})
    set_tests_properties(engine_module_${module}_cannot_include_${above} PROPERTIES
                         PASS_REGULAR_EXPRESSION "platform/${above}/${header}: No such file"
                         LABELS platform)
  endforeach()
endfunction()
