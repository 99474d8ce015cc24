/*
 * Accepts advertising and analytics calls without acting on them; only the reward callbacks are
 * stored.
 */
#include "services/AdsManager.h"

#include "platform/assets/FieldCodec.h"

void AdsManager::ShowRewardedVideo(Callback onSuccess, Callback onFailed) {
  // A new request replaces the pair kept from the one before, so at most one pair is held.
  onSuccessRewarded = std::move(onSuccess);
  onFailedRewarded = std::move(onFailed);
}

void AdsManager::SendFirebaseAnalytics(const std::string& /*name*/, const std::string& /*id*/,
                                       const std::string& /*content*/) {}

void AdsManager::SendFirebaseAnalytics(const std::string& /*name*/) {}

void AdsManager::Reflect(engine::FieldList<AdsManager>& f) {
  f.Field("iosKey", &AdsManager::iosKey).Field("androidKey", &AdsManager::androidKey);
}
