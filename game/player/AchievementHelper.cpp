/*
 * Turns achievement table rows into models, loads them into the achievement engine and carries
 * unlocks and claims back to the game. The line readers parse a row and append the result to lists
 * shared by all helpers; DoInitialize then passes those lists to this helper's own engine and
 * subscribes to its unlocks. Unlocks and claims both end in the same announcement, which raises
 * IsDataChanged first. Parsing is all or nothing: one unreadable condition or reward drops the
 * whole row with a warning. The restore readers write to the engine instead of the lists, so they
 * belong after DoInitialize.
 */
#include "game/player/AchievementHelper.h"

#include <cctype>
#include <charconv>

#include <nlohmann/json.hpp>

#include "game/foundation/MessageBus.h"
#include "game/play/GameConsts.h"
#include "game/player/GameManager.h"
#include "game/player/SessionDataModel.h"
#include "game/telemetry/AnalyticsHelper.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reset.h"

namespace {

using Achievement::AchievementModel;
using Achievement::AchievementModelRef;
using Achievement::AchievementRewardModel;
using Achievement::OperatorModel;
using Achievement::OperatorModelRef;
using Achievement::PropertyModel;
using Achievement::PropertyModelRef;
namespace Bus = Nuvo::Utils::MessageBus;

// State shared by every helper. The reserved sizes only save regrowth and are not limits.
struct Statics {
    engine::Ref<AchievementHelper> current;
    std::vector<PropertyModelRef> properties;
    std::vector<AchievementModelRef> achievements;
    Statics() {
        properties.reserve(25);
        achievements.reserve(50);
    }
};

Statics& S() {
    static Statics statics;
    // Registers the reset once, on first use. The callback calls S() again, so it must not run
    // until this initialisation has finished: re-entering a static's initialiser is undefined
    // behaviour.
    static bool registered = [] {
        engine::RegisterReset([] {
            S().current.Reset();
            S().properties.clear();
            S().achievements.clear();
        });
        return true;
    }();
    (void)registered;
    return statics;
}

// The cast to unsigned char keeps isspace defined for bytes above 127, as in UTF-8 text. Text of
// blanks alone gives an empty string.
std::string Trim(std::string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return std::string(text.substr(begin, end - begin));
}

// Accepts a whole int and nothing else: " +12 " gives 12, while "12a", an empty text and a number
// too large for int give none.
std::optional<int> ParseInt(std::string_view text) {
    const std::string t = Trim(text);
    int value = 0;
    const char* first = t.data();
    // from_chars does not take a leading plus sign, so it is stepped over here.
    if (!t.empty() && t[0] == '+') ++first;
    auto [end, error] = std::from_chars(first, t.data() + t.size(), value);
    if (t.empty() || error != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return value;
}

// Pieces are trimmed and blank ones dropped, so "a; ;b;" gives "a" and "b" and a trailing
// separator does no harm.
std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t at = text.find(separator, start);
        // The last piece runs to the end of the text; start then becomes size + 1, which ends the
        // loop.
        if (at == std::string_view::npos) at = text.size();
        std::string part = Trim(text.substr(start, at - start));
        if (!part.empty()) parts.push_back(std::move(part));
        start = at + 1;
    }
    return parts;
}

bool IsExpression(const std::string& e) {
    return e == OperatorModel::ACTIVE_IF_EQUALS_TO || e == OperatorModel::ACTIVE_IF_GREATER_THAN ||
           e == OperatorModel::ACTIVE_IF_LESS_THAN;
}

// The common check for both condition forms: an empty property name or an unknown operator gives
// null, which ParseConditions turns into a failure of the whole text.
OperatorModelRef MakeCondition(std::string property, std::string expression, int target) {
    if (property.empty() || !IsExpression(expression)) return nullptr;
    auto condition = std::make_shared<OperatorModel>();
    condition->propertyID = std::move(property);
    condition->expressionString = std::move(expression);
    condition->targetValue = target;
    return condition;
}

// None means unreadable, while an empty list is a valid result: blank text yields a model without
// conditions. A leading '[' selects the bracket form, anything else the short form.
std::optional<std::vector<OperatorModelRef>> ParseConditions(const std::string& text) {
    std::vector<OperatorModelRef> conditions;
    const std::string t = Trim(text);
    if (!t.empty() && t[0] == '[') {
        // With exceptions turned off, malformed JSON comes back as a discarded value, which the
        // array check below rejects.
        const auto json = nlohmann::json::parse(t, nullptr, false);
        if (!json.is_array()) return std::nullopt;
        for (const auto& entry : json) {
            if (!entry.is_array() || entry.size() != 3 || !entry[0].is_string() || !entry[1].is_string() ||
                !entry[2].is_number_integer())
                return std::nullopt;
            auto condition = MakeCondition(entry[0].get<std::string>(), entry[1].get<std::string>(),
                                           entry[2].get<int>());
            if (!condition) return std::nullopt;
            conditions.push_back(std::move(condition));
        }
        return conditions;
    }
    for (const std::string& part : Split(t, ';')) {
        // Cuts at the first operator: "songFinish=10" has it at index 10, giving property
        // "songFinish", operator "=" and target 10. Operators are one character long, so
        // "songFinish>=10" fails because "=10" is not a whole number.
        const size_t at = part.find_first_of("=<>");
        if (at == std::string::npos) return std::nullopt;
        auto target = ParseInt(std::string_view(part).substr(at + 1));
        if (!target) return std::nullopt;
        auto condition = MakeCondition(Trim(std::string_view(part).substr(0, at)), part.substr(at, 1), *target);
        if (!condition) return std::nullopt;
        conditions.push_back(std::move(condition));
    }
    return conditions;
}

// Follows ParseConditions: none for unreadable text, an empty list for blank text, and one bad
// entry rejects them all.
std::optional<std::vector<AchievementRewardModel>> ParseRewards(const std::string& text) {
    std::vector<AchievementRewardModel> rewards;
    const std::string t = Trim(text);
    if (!t.empty() && t[0] == '[') {
        const auto json = nlohmann::json::parse(t, nullptr, false);
        if (!json.is_array()) return std::nullopt;
        for (const auto& entry : json) {
            if (!entry.is_array() || entry.size() != 2 || !entry[0].is_number_integer() || !entry[1].is_string())
                return std::nullopt;
            // The bracket form holds the value first and the type second, the reverse of both the
            // model and the short form, hence the swapped indexes.
            rewards.push_back({entry[1].get<std::string>(), entry[0].get<int>()});
        }
        return rewards;
    }
    for (const std::string& part : Split(t, ';')) {
        // Searching from the end lets a type contain a colon itself: "a:b:2" gives type "a:b" and
        // value 2.
        const size_t at = part.rfind(':');
        if (at == std::string::npos) return std::nullopt;
        auto value = ParseInt(std::string_view(part).substr(at + 1));
        std::string type = Trim(std::string_view(part).substr(0, at));
        if (!value || type.empty()) return std::nullopt;
        rewards.push_back({std::move(type), *value});
    }
    return rewards;
}

// A plain CSV field; quoted (quotes doubled) when it holds a comma, a quote or a line break.
std::string Field(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    // Example: say "hi" becomes "say ""hi""".
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// Writes a JSON string for use inside a CSV field that is already quoted. A doubled quote there
// reads back as one, so songFinish is written as ""songFinish"" and arrives as "songFinish".
std::string Quoted(const std::string& text) {
    std::string out = "\"\"";
    for (char c : text) {
        if (c == '"') out += "\"\"";
        out += c;
    }
    return out + "\"\"";
}

// A cleared flag is an empty field, in line with the row readers, which take a non-empty field as
// set.
const char* Flag(bool set) { return set ? "x" : ""; }

}  // namespace

AchievementHelper::AchievementHelper() { S().current = this; }

AchievementHelper* AchievementHelper::Instance() { return S().current.Get(); }

void AchievementHelper::InitializeWithCSV(std::string_view, std::string_view) {}
void AchievementHelper::LogAchievement(std::string_view, int) {}
void AchievementHelper::RestoreAchievementDataFromDump(std::string_view, std::string_view) {}
void AchievementHelper::ResetAchievementsWithTag(std::string_view) {}
std::string AchievementHelper::DumpCurrentProperties() { return {}; }
std::string AchievementHelper::DumpUnlockedAndClaimedAchievements() { return {}; }

std::vector<PropertyModelRef>& AchievementHelper::listProperties() { return S().properties; }
std::vector<AchievementModelRef>& AchievementHelper::listAchievements() { return S().achievements; }

const std::shared_ptr<Bus::Message>& AchievementHelper::AchievementDataChanged() {
    // Built on first use and kept outside Statics, so the reset does not drop it and each
    // announcement sends the same object.
    static const auto message = std::make_shared<Bus::Message>(Bus::MessageBusType::AchievementDataChanged);
    return message;
}

void AchievementHelper::DoInitialize() {
    ach->Initialize(listProperties(), listAchievements());
    // Removing the earlier subscription first keeps a repeated call from handling each unlock
    // twice. The lambda may hold this because the engine it is stored in belongs to the helper.
    ach->OnAchievementUnlocked.Remove(unlockHook_);
    unlockHook_ = ach->OnAchievementUnlocked.Add([this](Achievement::Achievement& a) { OnAchievementUnlocked(a); });
}

void AchievementHelper::AnnounceDataChanged() {
    // Set before the announcement so that listeners already see it as true. Nothing in this class
    // clears it again.
    IsDataChanged = true;
    Bus::MessageBus::Annouce(AchievementDataChanged());
}

void AchievementHelper::OnAchievementUnlocked(Achievement::Achievement& achievement) {
    // Without session data only the attention mark is skipped; logging and the announcement still
    // follow.
    if (auto* session = Nuvo::Keyrun::GameManager::Instance()->SessionData()) session->needAttentionAchievement = true;
    Nuvo::Utils::AnalyticsHelper::LogUnlockAchievement(achievement.ID());
    Nuvo::Utils::AnalyticsHelper::LogClamiableAchievement(achievement.DisplayName());
    engine::Log::Info("OnAchievementUnlocked");
    AnnounceDataChanged();
}

void AchievementHelper::ClaimAchievement(const AchievementModelRef& achievement,
                                         const RewardHandler& onAchievementClaimed) {
    // The claimed mark is set before the handler runs, so a handler that claims the same model
    // again stops here and is not given the rewards twice.
    if (!achievement || achievement->isClaimed) return;
    ach->MarkAchievementAsClaimed(achievement->ID);
    // A model the engine does not hold is still marked, so it cannot be claimed twice.
    achievement->isClaimed = true;
    // Without a handler the claim is still marked and announced, but no rewards are handed out and
    // no claim is logged to analytics.
    if (onAchievementClaimed) {
        onAchievementClaimed(achievement->listReward);
        Nuvo::Utils::AnalyticsHelper::LogClaimedAchievement(achievement->title);
    }
    AnnounceDataChanged();
}

// Callers can tell two cases apart: none means the engine holds no achievements, an empty list
// means that it holds some but none is unlocked.
std::optional<std::vector<std::string>> AchievementHelper::GetUnlockedAchievements() const {
    const auto all = ach->GetAllAchievementsData();
    if (all.empty()) {
        engine::Log::Warning("All achievements data return as null!");
        return std::nullopt;
    }
    std::vector<std::string> ids;
    ids.reserve(200);
    for (const auto& model : all)
        if (model->isUnlocked) ids.push_back(model->ID);
    return ids;
}

float AchievementHelper::GetAchievementProgress(const std::string& id) const { return ach->GetAchievementProgress(id); }

std::vector<AchievementModelRef> AchievementHelper::GetListAchievements() const { return ach->GetAllAchievementsData(); }

std::vector<AchievementModelRef> AchievementHelper::GetListAchievements(Nuvo::Keyrun::AchievementType type) const {
    if (type == Nuvo::Keyrun::AchievementType::RepeatDaily)
        return ach->GetAllAchievementsDataWithTag(Nuvo::Keyrun::GameConsts::ACHIEVEMENT_TAG_DAILY);
    // The empty tag is the one InitAchievementDataLineRead gives to rows without a ninth field.
    return ach->GetAllAchievementsDataWithTag("");
}

// The columns follow DUMP_HEADER, not the input table: there is no icon or tag, and hidden comes
// before active. The output therefore cannot be passed to InitAchievementDataLineRead as it
// stands.
std::string AchievementHelper::DumpAchievements() const {
    std::string out = DUMP_HEADER;
    for (const auto& model : ach->GetAllAchievementsData()) {
        out += "\n";
        out += Field(model->ID) + "," + Field(model->title) + "," + Field(model->description) + ",";
        // The whole list is one quoted CSV field, since its commas would otherwise split it. One
        // condition comes out as "[[""songFinish"",""="",10]]".
        out += "\"[";
        if (model->listConditions) {
            bool first = true;
            for (const auto& c : *model->listConditions) {
                // Null entries are skipped, so the separator depends on whether something has been
                // written and not on the position.
                if (!c) continue;
                if (!first) out += ",";
                first = false;
                out += "[" + Quoted(c->propertyID) + "," + Quoted(c->expressionString) + "," +
                       std::to_string(c->targetValue) + "]";
            }
        }
        out += "]\",\"[";
        for (size_t i = 0; i < model->listReward.size(); ++i) {
            if (i) out += ",";
            // Value before type, the order ParseRewards expects in its bracket form.
            out += "[" + std::to_string(model->listReward[i].value) + "," + Quoted(model->listReward[i].type) + "]";
        }
        out += "]\",";
        out += std::string(Flag(model->isHidden)) + "," + Flag(model->isActive) + "," + Flag(model->isUnlocked) + "," +
               Flag(model->isClaimed);
    }
    // Rows begin with a line break instead of ending in one, so the last line gets its own here.
    // With no achievements the result is the header line alone.
    return out + "\n";
}

std::any AchievementHelper::Deserialize(const std::type_info&, std::string_view) { return {}; }

// Rows are appended without a check for duplicates, and reach the engine only through
// DoInitialize. Rows with fewer than two fields are dropped silently, an unreadable value with a
// warning.
void AchievementHelper::InitPropertyDataLineRead(int lineIndex, const std::vector<std::string>& fields) {
    if (lineIndex == 0 || fields.size() < 2) return;
    auto value = ParseInt(fields[1]);
    if (!value) {
        engine::Log::Warning("Achievement property " + fields[0] + " has no whole initial value, skipping...");
        return;
    }
    listProperties().push_back(CreatePropertyModel(Trim(fields[0]), *value, fields.size() > 2 ? Trim(fields[2]) : ""));
}

void AchievementHelper::InitAchievementDataLineRead(int lineIndex, const std::vector<std::string>& fields) {
    if (lineIndex == 0 || fields.size() < 8) return;
    // Title and description keep their surrounding blanks, while ID, icon and tag are trimmed. Any
    // visible text sets a flag, so "0" or "false" counts as set just like "x".
    auto model = CreateAchievementModel(Trim(fields[0]), fields[1], fields[2], Trim(fields[3]), fields[4], fields[5],
                                        !Trim(fields[6]).empty(), !Trim(fields[7]).empty(),
                                        fields.size() > 8 ? Trim(fields[8]) : "");
    if (model) listAchievements().push_back(std::move(model));
}

// Sets the value in the engine directly and leaves it untouched when the field is not a whole
// number.
void AchievementHelper::RestorePropertyDumpLineRead(int lineIndex, const std::vector<std::string>& fields) {
    if (lineIndex == 0 || fields.size() < 2) return;
    if (auto value = ParseInt(fields[1])) ach->SetPropertyValue(Trim(fields[0]), *value);
}

// Expects the fields ID, unlocked, claimed, a different layout from DumpAchievements. The flags
// are not trimmed here, so a single blank counts as set.
void AchievementHelper::RestoreAchievementDumpLineRead(int lineIndex, const std::vector<std::string>& fields) {
    if (lineIndex == 0 || fields.empty()) return;
    const std::string id = Trim(fields[0]);
    // Unlocking goes before claiming, so a row with both flags passes through the states in their
    // natural order.
    if (fields.size() > 1 && !fields[1].empty()) ach->MarkAchievementAsUnlocked(id);
    if (fields.size() > 2 && !fields[2].empty()) ach->MarkAchievementAsClaimed(id);
}

PropertyModelRef AchievementHelper::CreatePropertyModel(const std::string& id, int initValue, const std::string& tag) {
    auto model = std::make_shared<PropertyModel>();
    model->ID = id;
    model->initValue = initValue;
    // The property starts at its initial value; a restored dump can change it later.
    model->currentValue = initValue;
    model->tag = tag;
    return model;
}

// Both texts are parsed before the model is created, so a failure returns null and never a
// half-filled model. An empty condition or reward text is accepted. The unlocked and claimed
// states are not set here and keep the model's defaults.
AchievementModelRef AchievementHelper::CreateAchievementModel(const std::string& id, const std::string& title,
                                                              const std::string& description, const std::string& icon,
                                                              const std::string& condition, const std::string& reward,
                                                              bool isActive, bool isHidden, const std::string& tag) {
    if (id.empty()) {
        engine::Log::Warning("Achievement row without id, skipping...");
        return nullptr;
    }
    auto conditions = ParseConditions(condition);
    if (!conditions) {
        engine::Log::Warning("Achievement " + id + " has an unreadable condition: " + condition + ", skipping...");
        return nullptr;
    }
    auto rewards = ParseRewards(reward);
    if (!rewards) {
        engine::Log::Warning("Achievement " + id + " has an unreadable reward: " + reward + ", skipping...");
        return nullptr;
    }
    auto model = std::make_shared<AchievementModel>();
    model->ID = id;
    model->title = title;
    model->description = description;
    model->icon = icon;
    model->listConditions = std::move(*conditions);
    model->listReward = std::move(*rewards);
    model->isActive = isActive;
    model->isHidden = isHidden;
    model->tag = tag;
    return model;
}

void AchievementHelper::GMIncreaseAchievementProperty(const std::string&, int) {
    engine::Log::Info("Achievement increased");
}

void AchievementHelper::GMUnlockAchievement(const std::string& id) {
    // With no helper alive nothing is unlocked and only the log line is written.
    if (auto* helper = Instance()) helper->AchievementManager().MarkAchievementAsUnlocked(id);
    engine::Log::Info("Achievement unlocked");
}
