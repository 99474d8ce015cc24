# SDL_mixer for the desktop: the build of scripts/native-deps with only the WAV decoder when the
# machine has one (scripts/setup makes it), else the system's, which links every decoder it has
# and loads them all with the game. Either is known as PkgConfig::SDL2_MIXER.
option(POSEWALL_SYSTEM_MIXER "Link the system's SDL_mixer even where a WAV-only one is built" OFF)
set(mixer_found 1)
if(NOT POSEWALL_SYSTEM_MIXER)
  execute_process(COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/scripts/native-deps" --find
                  OUTPUT_VARIABLE mixer_dir OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE mixer_found ERROR_QUIET)
endif()
if(mixer_found EQUAL 0)
  message(STATUS "SDL_mixer: WAV only, from ${mixer_dir}")
  add_library(PkgConfig::SDL2_MIXER INTERFACE IMPORTED)
  set_target_properties(PkgConfig::SDL2_MIXER PROPERTIES
                        INTERFACE_INCLUDE_DIRECTORIES "${mixer_dir}/include/SDL2"
                        INTERFACE_LINK_LIBRARIES "${mixer_dir}/lib/libSDL2_mixer.a;PkgConfig::SDL2;m")
  # A rebuilt or removed cache is seen by the next build.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${mixer_dir}/.complete")
else()
  if(NOT POSEWALL_SYSTEM_MIXER)
    message(WARNING "SDL_mixer: no WAV-only build in the cache, so the system's is linked, with "
                    "every decoder and the libraries they load (a slower launch, more memory). "
                    "scripts/setup builds it (scripts/native-deps); -DPOSEWALL_SYSTEM_MIXER=ON "
                    "takes the system's without this warning.")
  endif()
  pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
endif()
