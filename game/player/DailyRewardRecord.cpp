#include "game/player/DailyRewardRecord.h"

#include <charconv>

#include "game/play/GameConsts.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"

namespace Nuvo::Keyrun::DailyRewardRecord {

std::string Compose(const std::string& date, int dayIndex) { return date + "_" + std::to_string(dayIndex); }

std::string DateOf(const std::string& text) { return text.substr(0, text.find('_')); }

std::optional<int> DayIndexOf(const std::string& text) {
    const auto first = text.find('_');
    if (first == std::string::npos) return std::nullopt;
    const auto end = text.find('_', first + 1);
    const std::string piece = text.substr(first + 1, end == std::string::npos ? std::string::npos : end - first - 1);
    if (piece.empty()) return std::nullopt;
    const char* begin = piece.data();
    const char* last = begin + piece.size();
    if (*begin == '+') ++begin;  // a leading sign is read as a number elsewhere too
    int value = 0;
    const auto [ptr, ec] = std::from_chars(begin, last, value);
    if (ec != std::errc() || ptr != last) return std::nullopt;
    return value;
}

std::string Read() { return engine::Prefs::GetString(GameConsts::KEY_DAILY_REWARD, ""); }

bool Store(const std::string& text) {
    const bool had = engine::Prefs::HasKey(GameConsts::KEY_DAILY_REWARD);
    const std::string before = Read();
    engine::Prefs::SetString(GameConsts::KEY_DAILY_REWARD, text);
    if (engine::Prefs::Save()) return true;
    // The store keeps unsaved changes for a later write: put back what the disk holds, so a claim that
    // was not recorded now can never reach the disk later without its payment.
    if (had)
        engine::Prefs::SetString(GameConsts::KEY_DAILY_REWARD, before);
    else
        engine::Prefs::DeleteKey(GameConsts::KEY_DAILY_REWARD);
    engine::Log::Error("DailyRewardRecord: the claim could not be written to disk");
    return false;
}

}  // namespace Nuvo::Keyrun::DailyRewardRecord
