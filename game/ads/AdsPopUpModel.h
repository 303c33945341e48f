#pragma once
// What the promotion popup shows: a message, a picture address and the link behind the picture.
#include <string>

namespace Nuvo::Keyrun {

struct AdsPopUpModel {
    std::string message;
    std::string imageUrl;
    std::string linkUrl;
};

}  // namespace Nuvo::Keyrun
