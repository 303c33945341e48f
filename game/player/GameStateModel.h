#pragma once
// A record with no fields; nothing uses it.
namespace Nuvo::Keyrun {

class GameStateModel {
public:
    template <class V>
    void Fields(V&) {}
};

}  // namespace Nuvo::Keyrun
