#include "flow/ImageFade.h"

#include "platform/animation/Tweens.h"
#include "platform/ui/Image.h"

engine::Tween& ImageFade::To(engine::Image& image, float alpha, double duration) {
  engine::Image* target = &image;
  // The tween drops itself once the image is gone, so the pointer is never read stale.
  return engine::Tweens::Float(
      image, [target] { return target->color.w; }, [target](float a) { target->color.w = a; },
      alpha, duration);
}
