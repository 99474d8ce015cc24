/*
 * Turns the sprite string into either an image path or a built-in shape. Resolve does the work,
 * and both the setter and Awake run it so that the two derived fields follow the string.
 */
#include "platform/ui/Image.h"

#include "platform/assets/FieldCodec.h"
#include "platform/objects/Engine.h"
#include "platform/objects/GameObject.h"

namespace engine {

void Image::set_sprite(std::string sprite) {
  sprite_ = std::move(sprite);
  Resolve();
}

void Image::Awake() {
  // Templates write the name straight into the field.
  Resolve();
}

void Image::Resolve() {
  // Both results are reset first, so going from "@a" to "circle" leaves no old path behind.
  shape_ = SpriteShape::Square;
  imagePath_.clear();
  if (!sprite_.empty() && sprite_[0] == '@') {
    imagePath_ = sprite_.substr(1);
    if (imagePath_.empty()) {
      Engine::current().log().Warning("Image on \"" + gameObject().path() +
                                      "\": sprite \"@\" names no image; drawing a square");
    }
    return;
  }
  if (!ParseSpriteShape(sprite_, shape_)) {
    Engine::current().log().Warning("Image on \"" + gameObject().path() + "\": unknown sprite \"" +
                                    sprite_ + "\"; drawing a square");
    shape_ = SpriteShape::Square;
  }
}

void Image::Reflect(FieldList<Image>& f) {
  ReflectGraphic(f);
  f.Field("sprite", &Image::sprite_);
}

}  // namespace engine
