#pragma once
// The asset cache's database: cached downloads by address. Written with its map (which the plain-record
// writer leaves out unless asked), so it survives a restart.
#include <map>
#include <string>

#include "game/foundation/DownloadedAssetItem.h"
#include "platform/engine/JsonRecord.h"

struct DownloadedAssetDatabase {
    std::map<std::string, DownloadedAssetItem> assets;

    template <class V>
    void Fields(V& v) {
        v("assets", engine::JsonMap(assets));
    }
};
