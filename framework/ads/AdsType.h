#pragma once
// The kind of ad a show or event is about; the numbers are stored in ad events.
namespace Vantor {

enum class AdsType { Banner = 0, Interstitial = 1, RewardedVideo = 2 };

}  // namespace Vantor
