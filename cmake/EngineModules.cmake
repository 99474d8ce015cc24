# The engine: one static library per folder of src/platform, each linking the modules below
# it (routines at the bottom, input at the top). posewall_platform is the whole engine.
set(POSEWALL_ENGINE_MODULES routines objects assets persistence physics ui animation particles
    audio render input)

function(posewall_engine_module name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/platform/${name}/*.cpp)
  add_library(engine_${name} STATIC ${sources})
  target_include_directories(engine_${name} PUBLIC ${POSEWALL_PLATFORM_ROOT})
  target_compile_options(engine_${name} PRIVATE ${POSEWALL_WARNINGS})
  target_link_libraries(engine_${name} PUBLIC ${ARG_DEPS})
endfunction()

posewall_engine_module(routines DEPS glm::glm)
target_compile_definitions(engine_routines PUBLIC GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)
posewall_engine_module(objects DEPS engine_routines nlohmann_json::nlohmann_json)
posewall_engine_module(assets DEPS engine_objects)
posewall_engine_module(persistence DEPS engine_objects)
posewall_engine_module(physics DEPS engine_assets PkgConfig::BULLET)
# Bullet's headers are not warning-clean; treat them as system headers.
target_include_directories(engine_physics SYSTEM PUBLIC ${BULLET_INCLUDE_DIRS})
posewall_engine_module(ui DEPS engine_assets)
posewall_engine_module(animation DEPS engine_ui)
posewall_engine_module(particles DEPS engine_assets)
posewall_engine_module(audio DEPS engine_assets PkgConfig::SDL2 PkgConfig::SDL2_MIXER)
posewall_engine_module(render DEPS engine_ui engine_particles engine_physics PkgConfig::SDL2
                       PkgConfig::SDL2_TTF PkgConfig::EPOXY)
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
posewall_engine_module(input DEPS engine_render engine_physics engine_animation engine_audio
                       engine_persistence PkgConfig::SDL2 Threads::Threads)

add_library(posewall_platform INTERFACE)
target_link_libraries(posewall_platform INTERFACE engine_input)
# The engine still builds and registers every subsystem itself.
target_link_libraries(engine_objects PUBLIC engine_input)
