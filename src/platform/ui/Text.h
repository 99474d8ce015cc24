/*
 * Holds the data of a text graphic: its string, its font size and one of nine alignments. The
 * class does no layout itself; TextFit reads these fields together with a rect to size and place
 * the text.
 */
#pragma once

#include <string>
#include <utility>

#include "platform/objects/FieldList.h"
#include "platform/ui/Graphic.h"

namespace engine {

enum class TextAlignment {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

// Pairs each alignment with its spelling, so a new enumerator needs a row here as well.
template <>
struct EnumNames<TextAlignment> {
  static constexpr bool defined = true;
  static constexpr std::pair<const char*, TextAlignment> values[] = {
      {"UpperLeft", TextAlignment::UpperLeft},       {"UpperCenter", TextAlignment::UpperCenter},
      {"UpperRight", TextAlignment::UpperRight},     {"MiddleLeft", TextAlignment::MiddleLeft},
      {"MiddleCenter", TextAlignment::MiddleCenter}, {"MiddleRight", TextAlignment::MiddleRight},
      {"LowerLeft", TextAlignment::LowerLeft},       {"LowerCenter", TextAlignment::LowerCenter},
      {"LowerRight", TextAlignment::LowerRight},
  };
};

// A line (or lines) of text drawn in its rect. Font size is in canvas units.
class Text : public Graphic {
 public:
  static constexpr const char* kTypeName = "Text";

  // Plain public fields: writing one triggers no layout or notification by itself.
  std::string text;
  int fontSize = 40;
  TextAlignment alignment = TextAlignment::MiddleCenter;

  static void Reflect(FieldList<Text>& f);
};

}  // namespace engine
