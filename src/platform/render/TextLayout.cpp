#include "platform/render/TextLayout.h"

namespace engine {
namespace {

// 0 left / bottom, 1 centre, 2 right / top.
int Column(TextAlignment a) {
  return static_cast<int>(a) % 3;
}
int Row(TextAlignment a) {
  return 2 - static_cast<int>(a) / 3;
}

void BreakParagraph(std::string_view paragraph, float maxWidth, const TextLayout::Measure& measure,
                    std::vector<std::string>& out) {
  if (!(maxWidth > 0.f)) {
    out.emplace_back(paragraph);
    return;
  }
  std::string line;
  bool first = true;
  size_t start = 0;
  while (start <= paragraph.size()) {
    size_t end = paragraph.find(' ', start);
    if (end == std::string_view::npos) end = paragraph.size();
    std::string_view word = paragraph.substr(start, end - start);
    if (first) {
      line.assign(word);
      first = false;
    } else {
      std::string candidate = line + ' ';
      candidate.append(word);
      // An empty word is a second space in a row: it never starts a line.
      if (word.empty() || measure(candidate) <= maxWidth) {
        line = std::move(candidate);
      } else {
        out.push_back(std::move(line));
        line.assign(word);
      }
    }
    start = end + 1;
  }
  out.push_back(std::move(line));
}

}  // namespace

std::vector<std::string> TextLayout::BreakLines(std::string_view text, float maxWidth,
                                                const Measure& measure) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    size_t end = text.find('\n', start);
    std::string_view paragraph =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
    BreakParagraph(paragraph, maxWidth, measure, lines);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

float TextLayout::LineOffset(TextAlignment alignment, float width, float boxWidth) {
  return (boxWidth - width) * 0.5f * static_cast<float>(Column(alignment));
}

float TextLayout::BlockOffset(TextAlignment alignment, float height, float boxHeight) {
  return (boxHeight - height) * 0.5f * static_cast<float>(Row(alignment));
}

}  // namespace engine
