#pragma once
// The stage an ad show has reached; the numbers are stored in ad events and compared by the event logs.
namespace Vantor {

enum class AdsState { Attempt = 0, Success = 1, Fail = 2 };

}  // namespace Vantor
