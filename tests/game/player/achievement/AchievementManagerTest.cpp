/*
 * Drives the achievement engine through its public calls and watches which achievements unlock. A
 * property change makes the operators on that property judge their condition, an operator reports
 * a change of state to the achievements attached to it, and an achievement unlocks when all its
 * conditions hold. Properties have to exist before the operators that name them, so the tests
 * initialize the manager first and change values afterwards. Refused input is checked by the
 * returned value together with the logged line.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/player/achievement/AchievementManager.h"
#include "tests/support/WorldFixture.h"

namespace {

using namespace Achievement;

// The current value starts equal to the initial one, which is also the value a reset goes back to.
PropertyModelRef Prop(const std::string& id, int init = 0, const std::string& tag = "") {
    auto m = std::make_shared<PropertyModel>();
    m->ID = id;
    m->initValue = init;
    m->currentValue = init;
    m->tag = tag;
    return m;
}

// Property, expression and target together form the operator's id, for example "songFinish=3", so
// two models with the same three values meet in one operator.
OperatorModelRef Cond(const std::string& property, const std::string& expression, int target) {
    auto m = std::make_shared<OperatorModel>();
    m->propertyID = property;
    m->expressionString = expression;
    m->targetValue = target;
    return m;
}

AchievementModelRef Ach(const std::string& id, std::vector<OperatorModelRef> conditions, const std::string& tag = "") {
    auto m = std::make_shared<AchievementModel>();
    m->ID = id;
    m->title = id + " title";
    m->listConditions = std::move(conditions);
    m->tag = tag;
    return m;
}

class AchievementManagerTest : public testsupport::WorldFixture {
protected:
    AchievementManager manager;
    std::vector<std::string> unlocked;

    // The handler is added after Initialize, so unlocks raised during that call would not be
    // recorded. Call this once per test: a second call would add a second handler and list each
    // later unlock twice.
    void Init(std::vector<PropertyModelRef> props, std::vector<AchievementModelRef> achs) {
        manager.Initialize(props, achs);
        manager.OnAchievementUnlocked.Add([this](Achievement::Achievement& a) { unlocked.push_back(a.ID()); });
    }
};

TEST_F(AchievementManagerTest, OperatorsJudgeEachExpressionOnEveryChange) {
    struct Case {
        std::string expression;
        int value;
        bool done;
    };
    // "=" means at least the target: with target 10, 9 fails while 10 and 12 pass. ">" and "<" are
    // strict, so both fail at exactly 10.
    const std::vector<Case> cases = {{"=", 9, false}, {"=", 10, true}, {"=", 12, true}, {">", 10, false},
                                     {">", 11, true}, {"<", 10, false}, {"<", 9, true}};
    for (const Case& c : cases) {
        // A new manager for each case starts the property at 0 again and keeps the state of an
        // earlier operator out of the result.
        AchievementManager m;
        m.Initialize({Prop("p")}, {});
        auto op = m.AddOperator(Cond("p", c.expression, 10));
        ASSERT_TRUE(op);
        m.SetPropertyValue("p", c.value);
        EXPECT_EQ(op->IsCompleted(), c.done) << c.expression << " at " << c.value;
        EXPECT_EQ(op->CurrentValue(), c.value);
    }
}

TEST_F(AchievementManagerTest, DoneAndUndoneAreRaisedOnlyOnARealChangeOfState) {
    Init({Prop("p")}, {});
    auto op = manager.AddOperator(Cond("p", "=", 10));
    int done = 0, undone = 0;
    op->SetOperatorCompleteCallBack([&](Operator&) { ++done; });
    op->SetOperatorUndoneCallback([&](Operator&) { ++undone; });
    // Against target 10, the value 10 raises done, 12 changes nothing, 9 raises undone, 3 changes
    // nothing and the last 10 raises done again: two done and one undone.
    for (int v : {5, 10, 12, 9, 3, 10}) manager.SetPropertyValue("p", v);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(undone, 1);
    EXPECT_TRUE(op->IsCompleted());
}

TEST_F(AchievementManagerTest, EqualConditionsShareOneOperatorAndBothAchievementsUnlock) {
    Init({Prop("songFinish")}, {Ach("a", {Cond("songFinish", "=", 3)}), Ach("b", {Cond("songFinish", "=", 3)})});
    EXPECT_EQ(manager.Operators().size(), 1u);
    EXPECT_EQ(manager.OperatorIds(), std::vector<std::string>{"songFinish=3"});
    // Three steps of 1 bring the property to 3, where the single shared operator completes and
    // tells both achievements, in the order they were added.
    for (int i = 0; i < 3; ++i) manager.IncreaseAchievementProperty("songFinish", 1, false);
    EXPECT_EQ(unlocked, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(manager.GetAchievement("a")->IsUnlocked());
    EXPECT_TRUE(LogLines().Contains("Achievement Completed: a title"));
}

TEST_F(AchievementManagerTest, UnlocksOnceWhenAllConditionsHoldAndStaysUnlocked) {
    Init({Prop("x"), Prop("y")}, {Ach("both", {Cond("x", "=", 1), Cond("y", "=", 1)})});
    manager.SetPropertyValue("x", 1);
    EXPECT_TRUE(unlocked.empty());
    // One of two conditions holds, so the achievement counts it but stays locked.
    EXPECT_EQ(manager.GetAchievement("both")->NumOperatorCompleted(), 1);
    manager.SetPropertyValue("y", 1);
    manager.SetPropertyValue("y", 0);  // undone
    // The operator is done a second time here, as 2 is at least 1, yet the achievement is already
    // unlocked and must not raise its event again.
    manager.SetPropertyValue("y", 2);  // done again
    EXPECT_EQ(unlocked, std::vector<std::string>{"both"});
    EXPECT_TRUE(manager.GetAchievement("both")->IsUnlocked());
}

TEST_F(AchievementManagerTest, ProgressWeighsEachConditionEqually) {
    Init({Prop("x"), Prop("y")}, {Ach("two", {Cond("x", "=", 1), Cond("y", "=", 20)}), Ach("none", {})});
    EXPECT_FLOAT_EQ(manager.GetAchievementProgress("two"), 0.0f);
    manager.SetPropertyValue("x", 1);
    manager.SetPropertyValue("y", 5);
    // x gives 1/1 and y gives 5/20, so the mean is (1 + 0.25) / 2 = 0.625. Each condition has the
    // same weight, however large its target is.
    EXPECT_FLOAT_EQ(manager.GetAchievementProgress("two"), 0.625f);
    // With no conditions there is nothing to average; the result is 0 and not a division by zero.
    EXPECT_FLOAT_EQ(manager.GetAchievementProgress("none"), 0.0f);
    EXPECT_FLOAT_EQ(manager.GetAchievementProgress("unknown"), 0.0f);
}

TEST_F(AchievementManagerTest, ProgressIsEachConditionsValueOverTargetAndAZeroTargetAddsNothing) {
    Init({Prop("x")}, {Ach("zero", {Cond("x", ">", 0)}), Ach("less", {Cond("x", "<", 2)}), Ach("half", {Cond("x", "=", 10)})});
    struct Case {
        int value;
        const char* id;
        float progress;
    };
    // The cases run in order on one shared property, so each sets x before it reads. A zero target
    // gives 0 for any x here, which avoids 0/0 and the NaN it would yield, while 9 of 10 gives
    // 0.9.
    for (auto [value, id, progress] : {Case{0, "zero", 0.0f}, Case{-3, "zero", 0.0f}, Case{5, "half", 0.5f},
                                       Case{9, "half", 0.9f}, Case{10, "half", 1.0f},
                                       // The ratio as it stands, also for a "<" condition not yet met.
                                       Case{5, "less", 2.5f}}) {
        SCOPED_TRACE(std::string(id) + " at " + std::to_string(value));
        manager.SetPropertyValue("x", value);
        const float got = manager.GetAchievementProgress(id);
        EXPECT_FALSE(std::isnan(got));
        EXPECT_FLOAT_EQ(got, progress);
    }
}

TEST_F(AchievementManagerTest, TwoAchievementsSharingASoloConditionDoNotBothUnlock) {
    // A solo operator accepts one completion handler. Each call makes a new model, yet both have
    // the id songFinish=2 and so lead to the same operator.
    auto solo = [] {
        auto c = Cond("songFinish", "=", 2);
        c->isSoloUse = true;
        return c;
    };
    Init({Prop("songFinish"), Prop("numTurnPlayed")},
         {Ach("first", {solo()}), Ach("second", {solo(), Cond("numTurnPlayed", "=", 1)})});
    // Two operators for three conditions: the solo one is shared, and numTurnPlayed=1 stands
    // alone.
    ASSERT_EQ(manager.Operators().size(), 2u);
    EXPECT_TRUE(LogLines().Contains("another call back for a Solo Operator (songFinish=2), skipping..."));
    manager.SetPropertyValue("songFinish", 2);
    manager.SetPropertyValue("numTurnPlayed", 1);
    EXPECT_EQ(unlocked, std::vector<std::string>{"first"});
    EXPECT_FALSE(manager.GetAchievement("second")->IsUnlocked());
    // "first" was attached before "second" and holds the only handler, so "second" hears just
    // about numTurnPlayed. That is one of two conditions, hence progress 0.5, even though the
    // shared operator has reached its target.
    EXPECT_EQ(manager.GetAchievement("second")->NumOperatorCompleted(), 1);
    EXPECT_FLOAT_EQ(manager.GetAchievementProgress("second"), 0.5f);
    EXPECT_FLOAT_EQ(manager.GetAchievementProgress("first"), 1.0f);
}

TEST_F(AchievementManagerTest, TagListsUseContainmentAndEmptyMeansUntagged) {
    // "mydaily2" contains "daily" and is found with it; "weekly" does not contain it and is left
    // out.
    Init({Prop("p")}, {Ach("plain", {}), Ach("daily", {}, "daily"), Ach("weekday", {}, "mydaily2"), Ach("w", {}, "weekly")});
    auto ids = [](const std::vector<AchievementModelRef>& models) {
        std::vector<std::string> out;
        for (auto& m : models) out.push_back(m->ID);
        return out;
    };
    // The empty tag needs its own meaning, because each string contains the empty string and plain
    // containment would return all four.
    EXPECT_EQ(ids(manager.GetAllAchievementsDataWithTag("")), std::vector<std::string>{"plain"});
    EXPECT_EQ(ids(manager.GetAllAchievementsDataWithTag("daily")), (std::vector<std::string>{"daily", "weekday"}));
    EXPECT_EQ(ids(manager.GetAllAchievementsData()), (std::vector<std::string>{"plain", "daily", "weekday", "w"}));
}

TEST_F(AchievementManagerTest, ResetByTagRestoresPropertiesAndAchievements) {
    Init({Prop("d", 0, "daily"), Prop("t", 2)}, {Ach("day", {Cond("d", "=", 1)}, "daily")});
    manager.SetPropertyValue("d", 1);
    manager.SetPropertyValue("t", 7);
    manager.MarkAchievementAsClaimed("day");
    // The reset clears both the unlocked and the claimed state and takes the daily property back
    // to its initial 0, which also returns its operator to not completed.
    manager.ResetAchievementsByTag("daily");
    auto day = manager.GetAchievement("day");
    EXPECT_FALSE(day->IsUnlocked());
    EXPECT_FALSE(day->Data->isClaimed);
    EXPECT_EQ(manager.GetPropertyValue("d"), 0);
    EXPECT_FALSE(manager.Operators().at("d=1")->IsCompleted());
    manager.SetPropertyValue("d", 1);
    // The second entry proves that an achievement can unlock anew after a reset; without the
    // operator's reset the value 1 would be no change of state.
    EXPECT_EQ(unlocked, (std::vector<std::string>{"day", "day"}));

    manager.SetPropertyValue("d", 4);
    manager.ResetPropertiesByTag("daily");
    EXPECT_EQ(manager.GetPropertyValue("d"), 0);
    // The untagged property keeps 7 through both resets and does not return to its initial 2.
    EXPECT_EQ(manager.GetPropertyValue("t"), 7);
}

TEST_F(AchievementManagerTest, UnknownIdsAndBadInputAreLoggedAndAnsweredWithNone) {
    // The repeated ids reach the manager through Initialize, which keeps the first entry and logs
    // the second.
    Init({Prop("p"), Prop("p")}, {Ach("a", {}), Ach("a", {})});
    EXPECT_TRUE(LogLines().Contains("the collection already contains the same property: p, returning existed one."));
    EXPECT_TRUE(LogLines().Contains("Trying to add new achievement, but the collection already contains the same property: a"));
    EXPECT_EQ(manager.AddAchievementProperty(nullptr), nullptr);
    EXPECT_EQ(manager.AddOperator(nullptr), nullptr);
    EXPECT_TRUE(LogLines().Contains("Trying to add new operator with NULL data, returning NULL...", engine::LogLevel::Error));
    EXPECT_EQ(manager.AddOperator(Cond("missing", "=", 1)), nullptr);
    EXPECT_TRUE(LogLines().Contains("Could not find property: missing, can't add operator...missing=1"));
    // ">=" is refused even though the property exists; the expressions used with success here are
    // "=", ">" and "<".
    EXPECT_EQ(manager.AddOperator(Cond("p", ">=", 1)), nullptr);
    EXPECT_TRUE(LogLines().Contains("invalid expression string of >=. Skipping..."));
    // -1 stands for an unknown property, so a property that really holds -1 cannot be told apart
    // by this call.
    EXPECT_EQ(manager.GetPropertyValue("nope"), -1);
    manager.SetPropertyValue("nope", 1);
    manager.IncreaseAchievementProperty("nope", 1, true);
    EXPECT_TRUE(LogLines().Contains("Trying to set value of not-existing property: nope, skipping..."));
    EXPECT_TRUE(LogLines().Contains("Trying to increase value of not-existing property: nope, skipping..."));
    EXPECT_EQ(manager.GetAchievement("nope"), nullptr);
    manager.SetPropertyValue(std::vector<std::string>{"p"}, std::vector<int>{1, 2});
    EXPECT_TRUE(LogLines().Contains(
        "Size mismatched: List of properties (1) and list of values (2) are not identical in size, skipping..."));
    // One id with two values is refused as a whole: not even the first pair is applied, so p is
    // still 0.
    EXPECT_EQ(manager.GetPropertyValue("p"), 0);
    manager.SetPropertyValue(std::vector<std::string>{"p"}, std::vector<int>{4});
    EXPECT_EQ(manager.GetPropertyValue("p"), 4);
}

TEST_F(AchievementManagerTest, AnAchievementWithAMissingPropertyOrNoListHasNoLogic) {
    // The condition list is left unset here, which the manager reports as null, unlike the empty
    // list that Ach passes for {}.
    auto noList = std::make_shared<AchievementModel>();
    noList->ID = "nolist";
    Init({Prop("p")}, {Ach("broken", {Cond("gone", "=", 1)}), noList});
    EXPECT_TRUE(LogLines().Contains("Can NOT find suitable operator, creating Achievement failed for broken"));
    EXPECT_TRUE(LogLines().Contains("List condition for achievement nolist is null"));
    // Both models stay in the data list although building their logic failed, so a caller can meet
    // a model whose conditions are not watched.
    EXPECT_EQ(manager.GetAllAchievementsData().size(), 2u);
}

TEST_F(AchievementManagerTest, SoloOperatorTakesOneHandler) {
    Init({Prop("p")}, {});
    auto model = Cond("p", "=", 1);
    model->isSoloUse = true;
    auto op = manager.AddOperator(model);
    EXPECT_NE(op->SetOperatorCompleteCallBack([](Operator&) {}), 0u);
    // 0 means that no handler was registered; the first call returned another value. A null
    // handler also gets 0, with its own log line, even though the one place is already taken.
    EXPECT_EQ(op->SetOperatorCompleteCallBack([](Operator&) {}), 0u);
    EXPECT_EQ(op->SetOperatorCompleteCallBack(nullptr), 0u);
    EXPECT_TRUE(LogLines().Contains("another call back for a Solo Operator (p=1), skipping..."));
    EXPECT_TRUE(LogLines().Contains("set call back for this Operator (p=1) as null, skipping..."));
}

TEST_F(AchievementManagerTest, AReInitializeStartsFromFreshCollections) {
    Init({Prop("p")}, {Ach("a", {Cond("p", "=", 1)})});
    // The manager is called directly because the fixture's Init would add a second unlock handler.
    // The handler added before this call still reports "b" below, so the event keeps its listeners
    // while properties and achievements are replaced.
    manager.Initialize({Prop("q")}, {Ach("b", {Cond("q", "=", 1)})});
    EXPECT_EQ(manager.PropertyIds(), std::vector<std::string>{"q"});
    EXPECT_EQ(manager.GetAchievement("a"), nullptr);
    manager.SetPropertyValue("q", 1);
    EXPECT_EQ(unlocked, std::vector<std::string>{"b"});
}

}  // namespace
