#pragma once

#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/SpriteShape.h"

namespace engine {

// A sprite tinted by the colour. `sprite` names a built-in shape ("square", "circle", "ring",
// "roundedRect", "coin", "star", "arrow") or an image asset as "@Path". An unknown name is
// reported and drawn as a square.
class Image : public Graphic {
 public:
  static constexpr const char* kTypeName = "Image";

  const std::string& sprite() const { return sprite_; }
  void set_sprite(std::string sprite);
  SpriteShape shape() const { return shape_; }
  // The asset path of an image sprite (without the '@'); empty for a built-in shape.
  const std::string& imagePath() const { return imagePath_; }

  void Awake() override;

  static void Reflect(FieldList<Image>& f);

 private:
  void Resolve();

  std::string sprite_ = "square";
  SpriteShape shape_ = SpriteShape::Square;
  std::string imagePath_;
};

}  // namespace engine
