/*
 * Tells whether a load is done by comparing the clock's frame count with the one stored at
 * construction: issued in frame 7, it is pending throughout 7 and done from 8.
 */
#include "platform/assets/AssetRequest.h"

#include "platform/routines/Clock.h"

namespace engine {

AssetRequest::AssetRequest(const Clock& clock, std::string path, AssetKind kind,
                           std::shared_ptr<const Asset> asset)
    : clock_(clock),
      path_(std::move(path)),
      kind_(kind),
      asset_(std::move(asset)),
      issuedFrame_(clock.frameCount()) {}

bool AssetRequest::isDone() const {
  return clock_.frameCount() > issuedFrame_;
}

}  // namespace engine
