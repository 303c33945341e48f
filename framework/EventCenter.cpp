#include "framework/EventCenter.h"

#include "platform/engine/Reset.h"

namespace Vantor {

EventCenter::Table& EventCenter::Plain() {
    static Table* table = [] {
        auto* t = new Table();
        engine::RegisterReset([] { Plain().clear(); });
        return t;
    }();
    return *table;
}

EventCenter::Table& EventCenter::WithData() {
    static Table* table = [] {
        auto* t = new Table();
        engine::RegisterReset([] { WithData().clear(); });
        return t;
    }();
    return *table;
}

}  // namespace Vantor
