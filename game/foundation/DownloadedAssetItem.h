#pragma once
// One cached download of the asset cache: the address as the caller gave it, the absolute path of the
// saved copy, the version the caller gave and when the copy was saved (UTC; nothing reads it).
#include <cstdint>
#include <string>

#include "platform/engine/DateTime.h"

struct DownloadedAssetItem {
    std::string url;
    std::string localPath;
    int version = 0;
    engine::DateTime dateCreated = engine::DateTime::UnixEpoch();

    // The database file holds the date as its 100 ns ticks (an integer), since the plain-record writer
    // has no date-times: the visitor sees a copy of the ticks, and the date is set back from it, so
    // writing changes nothing and reading takes the stored value (clamped to the calendar's range).
    template <class V>
    void Fields(V& v) {
        v("url", url);
        v("localPath", localPath);
        v("version", version);
        int64_t ticks = dateCreated.Ticks();
        v("dateCreated", ticks);
        dateCreated = engine::DateTime::FromTicks(ticks, engine::DateTimeKind::Utc);
    }
};
