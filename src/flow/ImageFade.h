#pragma once

namespace engine {
class Image;
class Tween;
}  // namespace engine

// Tweens the alpha of an image's colour, the one fade every screen uses.
class ImageFade {
 public:
  static engine::Tween& To(engine::Image& image, float alpha, double duration);
};
