#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/assets/Asset.h"

namespace engine {

class Clock;

// An asynchronous load. The asset is read when the request is made; the request reports
// done from the next frame on, so callers always see at least one frame pass.
class AssetRequest {
 public:
  AssetRequest(const Clock& clock, std::string path, AssetKind kind,
               std::shared_ptr<const Asset> asset);
  bool isDone() const;
  // The loaded asset once done; null while pending or when nothing was found.
  std::shared_ptr<const Asset> asset() const { return isDone() ? asset_ : nullptr; }
  const std::string& path() const { return path_; }
  AssetKind kind() const { return kind_; }

 private:
  const Clock& clock_;
  std::string path_;
  AssetKind kind_;
  std::shared_ptr<const Asset> asset_;
  int64_t issuedFrame_;
};

}  // namespace engine
