#pragma once
// A scheduler instance carried by an object: add it to an owner's object and run tasks on Instance().
// The tasks go on while the object is inactive; destroying the component or its object kills them.
#include "platform/engine/Component.h"
#include "platform/ui/Scheduler.h"

namespace ui {

class SchedulerComponent : public engine::Component {
public:
    Scheduler& Instance() { return scheduler_; }
    const Scheduler& Instance() const { return scheduler_; }

private:
    Scheduler scheduler_;
};

}  // namespace ui
