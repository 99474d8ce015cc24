#pragma once

#include <SDL_ttf.h>

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// Starts SDL_ttf and opens the first of `fonts` that is there and readable, at a working size
// (callers set their own). On success SDL_ttf stays started for the caller, who closes the font
// and calls TTF_Quit; on failure it is stopped again and `error` names every file tried.
TTF_Font* OpenFirstFont(const std::vector<std::filesystem::path>& fonts,
                        std::filesystem::path& opened, std::string& error);

}  // namespace engine
