#pragma once

#include <functional>
#include <string>

#include "core/SingletonComponent.h"
#include "platform/objects/FieldList.h"

// The advertising and analytics hooks. No advertising network is linked: no rewarded video
// is ever ready, the reward callbacks are kept but never called, and events are dropped.
class AdsManager : public SingletonComponent<AdsManager> {
 public:
  static constexpr const char* kTypeName = "AdsManager";
  using Callback = std::function<void()>;

  Callback onSuccessRewarded;
  Callback onFailedRewarded;
  std::string iosKey;
  std::string androidKey;
  int32_t countInterstitial = 0;

  bool IsRewardedVideoReady() const { return false; }
  void ShowRewardedVideo(Callback onSuccess, Callback onFailed);
  void LoadInterstitial() {}
  void ShowInterstitial() {}
  void SendFirebaseAnalytics(const std::string& name, const std::string& id,
                             const std::string& content);
  void SendFirebaseAnalytics(const std::string& name);

  static void Reflect(engine::FieldList<AdsManager>& f);
};
