/*
 * Owns the properties, operators and achievements and is the entry point for changing and querying
 * them. Properties are registered first, because adding an achievement creates its operators, and
 * each operator needs its property to exist. Callers then set or increase property values; when an
 * operator reports done, its achievements recount, and one that completes is passed on through
 * OnAchievementUnlocked. The maps serve lookups by ID, the ID vectors keep the order of adding for
 * the listings, and the tag maps serve group resets, so an add or a clear must keep all of them in
 * step.
 */
#include "game/player/achievement/AchievementManager.h"

#include "framework/telemetry/VtErrorLoggerHelper.h"
#include "platform/engine/Log.h"

namespace Achievement {

namespace {

// Used for a null operator model and for lists of different sizes; the other refusals here are
// only logged.
void ReportError(const std::string& description) {
    Vantor::VtErrorLoggerHelper::Instance()->Log(description, "null");
}

}  // namespace

// Achievements held elsewhere can outlive the manager; clearing cuts their pointer and handler,
// which would otherwise refer to a destroyed object.
AchievementManager::~AchievementManager() { Clear(); }

// Subscribers of OnAchievementUnlocked are kept, so they stay attached when Initialize is called
// again.
void AchievementManager::Clear() {
    // Achievements first: they unhook from the operators they share. One kept elsewhere no longer
    // reports to this manager.
    for (auto& [id, achievement] : achievements_) {
        achievement->OnAchievementCompleted.Clear();
        achievement->manager = nullptr;
    }
    // The tag lists share ownership with the main map, so an achievement can be destroyed only
    // after both have let it go.
    achievementsByTag_.clear();
    achievements_.clear();
    achievementIds_.clear();
    operators_.clear();
    operatorIds_.clear();
    propertiesByTag_.clear();
    properties_.clear();
    propertyIds_.clear();
}

void AchievementManager::Initialize(const std::vector<PropertyModelRef>& props,
                                    const std::vector<AchievementModelRef>& achs) {
    Clear();
    // These sizes are only capacity hints; the collections grow past them when needed.
    achievements_.reserve(50);
    achievementIds_.reserve(50);
    operators_.reserve(50);
    operatorIds_.reserve(50);
    properties_.reserve(10);
    propertyIds_.reserve(10);
    propertiesByTag_.reserve(10);
    achievementsByTag_.reserve(20);
    // Must come before the achievements: a condition whose property is not registered gets no
    // operator, which leaves its achievement unable to unlock.
    InitializeProperties(props);
    InitializeAchievements(achs);
}

void AchievementManager::InitializeProperties(const std::vector<PropertyModelRef>& list) {
    for (const auto& model : list) AddAchievementProperty(model);
}

void AchievementManager::InitializeAchievements(const std::vector<AchievementModelRef>& list) {
    for (const auto& model : list) AddAchievement(model);
}

std::shared_ptr<Property> AchievementManager::AddAchievementProperty(PropertyModelRef model) {
    if (!model) {
        engine::Log::Warning("Trying to add new achievement property with NULL data, returning NULL");
        return nullptr;
    }
    // The first model with an ID wins. A repeated one is dropped along with its value and tag, and
    // the caller gets the live property.
    if (auto it = properties_.find(model->ID); it != properties_.end()) {
        engine::Log::Info("Trying to add new achievement property, but the collection already contains the same "
                          "property: " +
                          model->ID + ", returning existed one.");
        return it->second;
    }
    auto property = std::make_shared<Property>(model);
    properties_[model->ID] = property;
    propertyIds_.push_back(model->ID);
    if (!model->tag.empty()) propertiesByTag_[model->tag].push_back(property);
    return property;
}

// Gets or creates the operator for a condition. Equal conditions in different achievements end up
// with one operator, which keeps the model it was first created from.
std::shared_ptr<Operator> AchievementManager::AddOperator(OperatorModelRef model) {
    if (!model) {
        engine::Log::Error("Trying to add new operator with NULL data, returning NULL...");
        ReportError("Achievement Manager: Trying to add new operator with NULL data");
        return nullptr;
    }
    // The key joins property, expression and target, so conditions that differ in any of these get
    // separate operators. It is written into the caller's model, even when no operator results.
    model->ID = model->propertyID + model->expressionString + std::to_string(model->targetValue);
    if (auto it = operators_.find(model->ID); it != operators_.end()) return it->second;
    auto property = GetProperty(model->propertyID);
    if (!property) {
        engine::Log::Info("Could not find property: " + model->propertyID + ", can't add operator..." + model->ID);
        return nullptr;
    }
    auto op = Operator::Create(model, property);
    // Nothing is stored on failure, so a later call with the same condition tries again.
    if (!op) return nullptr;
    operators_[model->ID] = op;
    operatorIds_.push_back(model->ID);
    return op;
}

void AchievementManager::AddAchievement(AchievementModelRef model) {
    if (!model) {
        engine::Log::Info("Trying to add new achievement with NULL data, skipping...");
        return;
    }
    if (achievements_.count(model->ID)) {
        engine::Log::Info("Trying to add new achievement, but the collection already contains the same property: " +
                          model->ID);
        return;
    }
    auto achievement = Achievement::CreateAchievement(model, this);
    // Only a null model or manager gives none. An achievement whose conditions could not all be
    // hooked is still registered, so it can be listed and marked by hand.
    if (!achievement) return;
    achievement->OnAchievementCompleted.Add([this](Achievement& a) { OnAchievementCompleted(a); });
    achievements_[model->ID] = achievement;
    achievementIds_.push_back(model->ID);
    if (!model->tag.empty()) achievementsByTag_[model->tag].push_back(achievement);
}

// By now the record is already marked unlocked, so subscribers can read its final state.
void AchievementManager::OnAchievementCompleted(Achievement& achievement) {
    engine::Log::Info("Achievement Completed: " + achievement.DisplayName());
    OnAchievementUnlocked.Invoke(achievement);
}

void AchievementManager::SetPropertyValue(const std::string& id, int value) {
    auto it = properties_.find(id);
    if (it == properties_.end()) {
        engine::Log::Info("Trying to set value of not-existing property: " + id + ", skipping...");
        return;
    }
    it->second->SetValue(value);
}

void AchievementManager::SetPropertyValue(const std::vector<std::string>& ids, const std::vector<int>& values) {
    // A mismatch rejects the whole batch: three IDs with two values change nothing.
    if (ids.size() != values.size()) {
        engine::Log::Error("Size mismatched: List of properties (" + std::to_string(ids.size()) +
                           ") and list of values (" + std::to_string(values.size()) +
                           ") are not identical in size, skipping...");
        ReportError("Achievement Manager: list size mismatched");
        return;
    }
    // Pairs are applied in order, so an unlock can be raised before later values are set. An
    // unknown ID skips only its own pair.
    for (size_t i = 0; i < ids.size(); ++i) SetPropertyValue(ids[i], values[i]);
}

void AchievementManager::IncreaseAchievementProperty(const std::string& id, int value, bool /*noCallback*/) {
    auto it = properties_.find(id);
    if (it == properties_.end()) {
        engine::Log::Info("Trying to increase value of not-existing property: " + id + ", skipping...");
        return;
    }
    // Goes through SetValue like a direct set: a value of 7 increased by 3 is set to 10, and a
    // negative amount lowers it.
    it->second->SetValue(it->second->Value() + value);
}

int AchievementManager::GetPropertyValue(const std::string& id) const {
    auto it = properties_.find(id);
    if (it == properties_.end()) {
        engine::Log::Info("Trying to get value of not-existing property: " + id + " returning -1");
        // A property that really holds -1 gives the same answer; GetProperty tells the two cases
        // apart.
        return -1;
    }
    return it->second->Value();
}

std::shared_ptr<Property> AchievementManager::GetProperty(const std::string& id) const {
    auto it = properties_.find(id);
    if (it == properties_.end()) {
        engine::Log::Warning("Could NOT found achievement property: " + id + ", returning null...");
        return nullptr;
    }
    return it->second;
}

std::shared_ptr<Achievement> AchievementManager::GetAchievement(const std::string& id) const {
    auto it = achievements_.find(id);
    if (it == achievements_.end()) {
        engine::Log::Info("Could NOT found achievement: " + id + ", returning null...");
        return nullptr;
    }
    return it->second;
}

void AchievementManager::MarkAchievementAsUnlocked(const std::string& id) {
    // Changes the record only: OnAchievementUnlocked is not raised, and a later done report finds
    // the flag set and stays silent too.
    if (auto a = GetAchievement(id)) a->Data->isUnlocked = true;
}

void AchievementManager::MarkAchievementAsClaimed(const std::string& id) {
    // Does not look at the unlocked flag, so the caller decides when claiming is allowed.
    if (auto a = GetAchievement(id)) a->Data->isClaimed = true;
}

// Matches the whole tag. Untagged properties are not in this map, so an empty tag resets nothing.
void AchievementManager::ResetPropertiesByTag(const std::string& tag) {
    auto it = propertiesByTag_.find(tag);
    if (it == propertiesByTag_.end()) return;
    for (const auto& property : it->second) property->Reset();
}

void AchievementManager::ResetAchievementsByTag(const std::string& tag) {
    auto it = achievementsByTag_.find(tag);
    if (it == achievementsByTag_.end()) return;
    // Each reset also resets the achievement's operators, so achievements under other tags that
    // share a condition lose that progress as well.
    for (const auto& achievement : it->second) achievement->Reset();
}

std::vector<AchievementModelRef> AchievementManager::GetAllAchievementsData() const {
    std::vector<AchievementModelRef> models;
    models.reserve(achievementIds_.size());
    // The ID vector gives the order of adding. It is filled and cleared together with the map, so
    // at() finds every entry.
    for (const auto& id : achievementIds_) models.push_back(achievements_.at(id)->Data);
    return models;
}

std::vector<AchievementModelRef> AchievementManager::GetAllAchievementsDataWithTag(const std::string& tag) const {
    std::vector<AchievementModelRef> models;
    for (const auto& id : achievementIds_) {
        const auto& model = achievements_.at(id)->Data;
        // Unlike the reset by tag, this is a substring match: "daily" also finds "daily_hard". An
        // empty tag is a special case that selects only untagged achievements, since find("")
        // would match every tag.
        const bool match = tag.empty() ? model->tag.empty() : model->tag.find(tag) != std::string::npos;
        if (match) models.push_back(model);
    }
    return models;
}

std::vector<PropertyModelRef> AchievementManager::GetAllPropertiesData() const {
    std::vector<PropertyModelRef> models;
    models.reserve(propertyIds_.size());
    for (const auto& id : propertyIds_) models.push_back(properties_.at(id)->Data);
    return models;
}

float AchievementManager::GetAchievementProgress(const std::string& id) const {
    auto it = achievements_.find(id);
    // An unknown ID reads as 0 without a log line, the same as an achievement with no progress
    // yet.
    return it == achievements_.end() ? 0.0f : it->second->GetCurrentProgress();
}

}  // namespace Achievement
