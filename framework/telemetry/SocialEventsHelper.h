#pragma once
// The social-network SDK helper.
// TODO(the social-network SDK helper): stand-in until the service is built; the root creates it on its first frame.
#include "framework/Singleton.h"

namespace Vantor {

class SocialEventsHelper : public Singleton<SocialEventsHelper> {
public:
    void Initialize() override { initialized = true; }
    bool initialized = false;
};

}  // namespace Vantor
