#pragma once
// An empty banner place: it does nothing when it starts or on any frame.
#include "platform/engine/Component.h"

class StartBanner : public engine::Component {};
