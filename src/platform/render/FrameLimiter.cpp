#include "platform/render/FrameLimiter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {

double FrameLimiter::Period(int targetFps) {
  return 1.0 / (targetFps > 0 ? targetFps : 60);
}

double FrameLimiter::Delay(double now, int targetFps) {
  const double period = Period(targetFps);
  if (!started_) {
    started_ = true;
    due_ = now;
  }
  due_ += period;
  if (due_ < now - period) due_ = now;
  return std::max(0.0, due_ - now);
}

void FrameLimiter::Wait(int targetFps) {
  const double now = static_cast<double>(SDL_GetPerformanceCounter()) /
                     static_cast<double>(SDL_GetPerformanceFrequency());
  const double delay = Delay(now, targetFps);
  const auto ms = static_cast<Uint32>(std::floor(delay * 1000.0));
  if (ms > 0) SDL_Delay(ms);
}

}  // namespace engine
