#pragma once
// Versions of the game's data (the shipped text asset "version").
namespace Nuvo::Keyrun {

class GameVersionModel {
public:
    // Version of the configuration, compared with GameConfigModel::configVersion by the download path.
    int config = 0;
    // Version of the catalogue, copied into StoreDataModel::version.
    int store = 0;
    int achievement = 0;
    int leveltable = 0;
    int events = 0;
    int localization = 0;

    template <class V>
    void Fields(V& v) {
        v("config", config);
        v("store", store);
        v("achievement", achievement);
        v("leveltable", leveltable);
        v("events", events);
        v("localization", localization);
    }
};

}  // namespace Nuvo::Keyrun
