#include "platform/render/FontFile.h"

#include <SDL_ttf.h>

namespace engine {

TTF_Font* OpenFirstFont(const std::vector<std::filesystem::path>& fonts,
                        std::filesystem::path& opened, std::string& error) {
  if (TTF_Init() != 0) {
    error = std::string("SDL_ttf: ") + TTF_GetError();
    return nullptr;
  }
  std::string reasons;
  for (const auto& file : fonts) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
      reasons += (reasons.empty() ? "" : "; ") + file.string() + " is missing";
      continue;
    }
    if (TTF_Font* font = TTF_OpenFont(file.string().c_str(), 32)) {
      opened = file;
      return font;
    }
    reasons += (reasons.empty() ? "" : "; ") + file.string() + ": " + TTF_GetError();
  }
  TTF_Quit();
  error =
      "no font could be opened (" + (reasons.empty() ? std::string("none given") : reasons) + ")";
  return nullptr;
}

}  // namespace engine
