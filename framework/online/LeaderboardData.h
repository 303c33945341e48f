#pragma once
// Rows of the maker's leaderboard service as the client hands them out.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/Json.h"

namespace Vantor {

enum class LeaderboardSortOrder { Ascending = 0, Descending = 1 };

struct LeaderboardDataEntry {
    int stageNum = 0;
    std::string name;
    int64_t score = 0;
    std::string scoreDate;  // as the service sends it
    // The row's tag as a JSON object; none when the row had no tag or its tag was not an object.
    std::optional<Json> metaData;

    // "Log LeaderboardList : stageNum = .., name = .., score = .., scoreDate = .., tag = { { k : v } }"
    std::string ToLog() const;
};

class LeaderboardDataList {
public:
    LeaderboardDataList() = default;
    explicit LeaderboardDataList(std::vector<LeaderboardDataEntry> entries) : dataList(std::move(entries)) {}

    // New lists ordered by score; equal scores keep the reply's order.
    LeaderboardDataList Ascending() const;
    LeaderboardDataList Descending() const;

    std::vector<LeaderboardDataEntry> dataList;
};

}  // namespace Vantor
