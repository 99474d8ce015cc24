#include "services/AdsManager.h"

void AdsManager::ShowRewardedVideo(Callback onSuccess, Callback onFailed) {
  onSuccessRewarded = std::move(onSuccess);
  onFailedRewarded = std::move(onFailed);
}

void AdsManager::SendFirebaseAnalytics(const std::string& /*name*/, const std::string& /*id*/,
                                       const std::string& /*content*/) {}

void AdsManager::SendFirebaseAnalytics(const std::string& /*name*/) {}
