#include "platform/assets/JsonText.h"

namespace engine {

namespace {

int MaxNesting(std::string_view text) {
  int depth = 0;
  int deepest = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& error, int maxDepth) {
  if (MaxNesting(text) > maxDepth) {
    error = "JSON nested deeper than " + std::to_string(maxDepth) + " levels";
    return false;
  }
  try {
    out = nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& e) {
    error = std::string("not valid JSON (") + e.what() + ")";
    return false;
  } catch (const nlohmann::json::exception& e) {
    // A number such as 1e400 overflows a double and is thrown as out_of_range, not parse_error.
    error = std::string("not readable JSON (") + e.what() + ")";
    return false;
  }
  return true;
}

}  // namespace engine
