#include "platform/assets/JsonText.h"

#include <type_traits>

namespace engine {

namespace {

// Builds the document as the library's parser does, but keeps the first error's reason instead
// of throwing it: the browser build catches no exceptions (catching there routes every call
// that might throw through JavaScript, which slows the whole game several times over).
class KeepingErrorParser : public nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
 public:
  explicit KeepingErrorParser(nlohmann::json& out) : json_sax_dom_parser(out, false) {}

  template <class Exception>
  bool parse_error(std::size_t position, const std::string& token, const Exception& ex) {
    if (error_.empty()) {
      // A number such as 1e400 overflows a double and is reported as out_of_range, not as a
      // syntax error.
      error_ = std::is_same_v<Exception, nlohmann::json::parse_error>
                   ? std::string("not valid JSON (") + ex.what() + ")"
                   : std::string("not readable JSON (") + ex.what() + ")";
    }
    return json_sax_dom_parser::parse_error(position, token, ex);
  }
  const std::string& error() const { return error_; }

 private:
  std::string error_;
};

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
  nlohmann::json document;
  KeepingErrorParser parser(document);
  if (!nlohmann::json::sax_parse(text.begin(), text.end(), &parser) || !parser.error().empty()) {
    error = parser.error().empty() ? "not valid JSON" : parser.error();
    return false;
  }
  out = std::move(document);
  return true;
}

}  // namespace engine
