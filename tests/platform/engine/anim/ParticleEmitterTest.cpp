/*
 * Tests engine::ParticleEmitter: how many particles are born and when, how long they live, how
 * they move and change, and how playing, pausing, stopping and hiding affect them. The fixture's
 * emitter starts silent, with a fixed seed and long-lived particles, and each test turns on just
 * the emission it needs before calling Play(). Time is mostly stepped by hand through Run() or
 * Advance(), so the counts can be worked out exactly. The last test uses the frame loop to cover
 * starting without a call to Play().
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/anim/ParticleEmitter.h"
#include "tests/support/WorldFixture.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::ParticleEmitter;
using engine::Vec2;

class ParticleEmitterTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        object = &GameObject::Create("dust");
        emitter = &object->AddComponent<ParticleEmitter>();
        auto& s = emitter->Settings();
        // Emission must wait for an explicit Play(), after the test has finished its settings.
        s.playOnAwake = false;
        s.autoRandomSeed = false;
        s.seed = 7;
        // Longer than the runs in these tests, so unless a test shortens it the particle count
        // equals the number of births.
        s.lifetime = 100;
        s.rateOverTime = 0;
    }
    // Advances `seconds` in steps of `step`.
    void Run(ParticleEmitter& e, double seconds, double step) {
        // Takes whole steps, so a run may go past the time asked for: 1.05 s in steps of 0.25
        // makes 5 steps, or 1.25 s. The 1e-9 prevents an extra step when the rounded sum falls
        // just short of the end.
        for (double t = 0; t + 1e-9 < seconds; t += step) e.Advance(float(step));
    }

    GameObject* object = nullptr;
    ParticleEmitter* emitter = nullptr;
};

TEST_F(ParticleEmitterTest, RateGivesTheSameCountAtAnyFrameRate) {
    for (double step : {1 / 60.0, 1 / 30.0, 0.1, 0.25, 0.35}) {
        SCOPED_TRACE(step);
        // The emitter is reused for each step size and its particles live 100 s, so the old ones
        // must be cleared before counting.
        emitter->Stop(engine::ParticleStopBehavior::StopEmittingAndClear);
        emitter->Settings().rateOverTime = 10;
        emitter->Play();
        int steps = 0;
        // Repeats the loop of Run() to learn how much time it really covers. Steps of 0.25 give
        // 1.25 s and 12 particles, while 0.35 gives 1.05 s and 10.
        for (double t = 0; t + 1e-9 < 1.05; t += step) ++steps;
        Run(*emitter, 1.05, step);
        // One particle per tenth of a second of emission, however the frames fall.
        EXPECT_EQ(emitter->ParticleCount(), int(std::floor(steps * float(step) * 10 + 1e-4)));
    }
}

TEST_F(ParticleEmitterTest, BurstsFireOncePerCycleAtTheirTimes) {
    auto& s = emitter->Settings();
    s.duration = 1;
    // The second burst has a count of 3, two cycles and an interval of 0.1, so a full cycle of the
    // emitter gives 5 + 6 = 11.
    s.bursts = {{0, 5}, {0.5f, 3, 2, 0.1f}};  // 5 at 0; 3 at 0.5 and 3 at 0.6
    emitter->Play();
    struct Step {
        double until;
        int count;
    };
    // Checked between burst times; the second cycle repeats the first.
    const Step steps[] = {{0.1, 5}, {0.45, 5}, {0.55, 8}, {0.65, 11}, {0.95, 11}, {1.05, 16}, {2.7, 33}};
    double t = 0;
    for (const auto& st : steps) {
        while (t + 1e-9 < st.until) {
            emitter->Advance(0.05f);
            t += 0.05;
        }
        EXPECT_EQ(emitter->ParticleCount(), st.count) << "at " << st.until;
    }
}

TEST_F(ParticleEmitterTest, OneShotEmitterStopsAfterItsDurationAndDiesWithItsParticles) {
    auto& s = emitter->Settings();
    s.looping = false;
    s.duration = 0.5f;
    s.rateOverTime = 20;
    s.lifetime = 0.3f;
    emitter->Play();
    Run(*emitter, 0.5, 0.05);
    EXPECT_FALSE(emitter->IsEmitting());
    // Emission has ended, but the emitter counts as playing while particles are still alive.
    EXPECT_TRUE(emitter->IsPlaying());
    EXPECT_GT(emitter->ParticleCount(), 0);
    // Longer than the 0.3 s lifetime, so even the last particle born has died. The total is 20 a
    // second for 0.5 s, or 10.
    Run(*emitter, 0.35, 0.05);
    EXPECT_EQ(emitter->ParticleCount(), 0);
    EXPECT_TRUE(emitter->IsStopped());
    EXPECT_EQ(emitter->EmittedCount(), 10u);
}

TEST_F(ParticleEmitterTest, LifetimesEndParticlesAndStopLetsThemFinish) {
    auto& s = emitter->Settings();
    s.rateOverTime = 10;
    s.lifetime = 0.5f;
    emitter->Play();
    Run(*emitter, 3, 0.02);
    // Steady state: half a second of births alive.
    EXPECT_NEAR(emitter->ParticleCount(), 5, 1);
    for (const auto& p : emitter->Particles()) EXPECT_LT(p.age, 0.5f);
    // Without an argument, Stop() ends emission but lets living particles finish; the emitter
    // becomes stopped when the last one is gone, within the 0.5 s lifetime.
    emitter->Stop();
    EXPECT_TRUE(emitter->IsPlaying());
    Run(*emitter, 0.52, 0.02);
    EXPECT_EQ(emitter->ParticleCount(), 0);
    EXPECT_TRUE(emitter->IsStopped());
}

TEST_F(ParticleEmitterTest, MaxParticlesCapsEmission) {
    auto& s = emitter->Settings();
    s.maxParticles = 10;
    s.bursts = {{0, 25}};
    s.rateOverTime = 100;
    emitter->Play();
    // The burst of 25 is cut to 10. Nothing dies during the run, so no place comes free for the
    // steady rate to fill.
    Run(*emitter, 1, 0.1);
    EXPECT_EQ(emitter->ParticleCount(), 10);
}

TEST_F(ParticleEmitterTest, SameSeedGivesTheSameParticles) {
    // Fields given two values are ranges to draw from, so lifetime, speed, size, angle and place
    // on the circle put the random sequence to use.
    auto configure = [](ParticleEmitter& e, uint32_t seed) {
        auto& s = e.Settings();
        s.playOnAwake = false;
        s.autoRandomSeed = false;
        s.seed = seed;
        s.rateOverTime = 30;
        s.lifetime = {0.5f, 2};
        s.startSpeed = {1, 4};
        s.startSize = {0.1f, 0.3f};
        s.coneAngle = 45;
        s.shape = engine::EmitterShape::Circle;
        s.radius = 2;
        s.gravity = {0, -3};
    };
    auto& other = GameObject::Create("other").AddComponent<ParticleEmitter>();
    auto& third = GameObject::Create("third").AddComponent<ParticleEmitter>();
    configure(*emitter, 42);
    configure(other, 42);
    configure(third, 43);
    for (auto* e : {emitter, &other, &third}) {
        e->Play();
        Run(*e, 1.5, 1 / 60.0);
    }
    // Makes sure there are enough particles for the comparisons to mean something; two empty
    // emitters would also count as the same.
    ASSERT_GT(emitter->ParticleCount(), 20);
    ASSERT_EQ(emitter->ParticleCount(), other.ParticleCount());
    auto same = [](const ParticleEmitter& a, const ParticleEmitter& b) {
        if (a.ParticleCount() != b.ParticleCount()) return false;
        for (int i = 0; i < a.ParticleCount(); ++i) {
            const auto& p = a.Particles()[size_t(i)];
            const auto& q = b.Particles()[size_t(i)];
            // Exact comparison is intended: the same seed and the same steps must give identical
            // floats, in the same storage order.
            if (!(p.position == q.position) || p.size != q.size || p.age != q.age) return false;
        }
        return true;
    };
    EXPECT_TRUE(same(*emitter, other));
    EXPECT_FALSE(same(*emitter, third));

    // Played again from stopped, the same seed replays the same particles.
    std::vector<Vec2> first;
    for (const auto& p : emitter->Particles()) first.push_back(p.position);
    // Clearing first makes Play() a fresh start. The sequence must begin again from the seed
    // rather than go on from where it was.
    emitter->Stop(engine::ParticleStopBehavior::StopEmittingAndClear);
    emitter->Play();
    Run(*emitter, 1.5, 1 / 60.0);
    ASSERT_EQ(size_t(emitter->ParticleCount()), first.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(emitter->Particles()[i].position, first[i]);
}

TEST_F(ParticleEmitterTest, ColourAndSizeFollowTheParticlesLife) {
    auto& s = emitter->Settings();
    s.lifetime = 1;
    s.bursts = {{0, 1}};
    s.startColor = Color(1, 0.5f, 0, 1);
    s.colorOverLifetime = engine::Gradient::Between(Color::White(), Color(1, 1, 1, 0));
    s.startSize = 2;
    s.sizeOverLifetime = engine::AnimationCurve::Line(0, 1, 1, 0.5f);
    emitter->Play();
    Run(*emitter, 0.5, 0.1);  // born at the start of the first step: half its life gone
    ASSERT_EQ(emitter->ParticleCount(), 1);
    const auto& p = emitter->Particles()[0];
    EXPECT_NEAR(p.age, 0.5f, 1e-5f);
    // At half its life the gradient gives alpha 0.5 and leaves green at the start colour's 0.5.
    // The size curve gives 0.75, and 2 * 0.75 = 1.5.
    EXPECT_NEAR(p.color.a, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(p.color.g, 0.5f);
    EXPECT_NEAR(p.size, 1.5f, 1e-5f);
}

TEST_F(ParticleEmitterTest, GravityAndSpeedMoveParticlesAsTheyShould) {
    auto& s = emitter->Settings();
    s.bursts = {{0, 1}};
    s.startSpeed = 2;
    s.direction = 0;  // +x
    s.gravity = {0, -10};
    object->SetLocalPosition({5, 5, 0});
    s.space = engine::SimulationSpace::World;
    emitter->Play();
    Run(*emitter, 1, 0.1);
    ASSERT_EQ(emitter->ParticleCount(), 1);
    const Vec2 at = emitter->WorldPosition(emitter->Particles()[0]);
    EXPECT_NEAR(at.x, 5 + 2 * 1, 1e-4f);
    // The fall must match the exact formula although time moves in steps of 0.1. Adding velocity
    // times step would give 5.5 or 4.5 instead of 5, far outside the tolerance.
    EXPECT_NEAR(at.y, 5 - 0.5f * 10 * 1, 1e-4f);
}

TEST_F(ParticleEmitterTest, LocalParticlesFollowTheEmitterWorldOnesStay) {
    auto& world = GameObject::Create("world").AddComponent<ParticleEmitter>();
    for (auto* e : {emitter, &world}) {
        auto& s = e->Settings();
        s.playOnAwake = false;
        s.lifetime = 100;
        s.rateOverTime = 0;
        s.startSpeed = 0;
        s.bursts = {{0, 1}};
        e->Play();
        e->Advance(0.1f);
    }
    // Both particles were born with the emitters at the origin, where local and world positions
    // agree, so the change of space does not move the particle. After the move, the local one
    // follows to x = 10 and the other stays at 0.
    world.Settings().space = engine::SimulationSpace::World;
    object->SetLocalPosition({10, 0, 0});
    world.GetGameObject().SetLocalPosition({10, 0, 0});
    EXPECT_FLOAT_EQ(emitter->WorldPosition(emitter->Particles()[0]).x, 10);
    EXPECT_FLOAT_EQ(world.WorldPosition(world.Particles()[0]).x, 0);
}

TEST_F(ParticleEmitterTest, PauseFreezesAndPlayResumes) {
    auto& s = emitter->Settings();
    s.rateOverTime = 10;
    emitter->Play();
    // Ends halfway between two births, so rounding cannot shift one across the pause, and the 0.5
    // s after it add exactly 5.
    Run(*emitter, 0.55, 0.05);
    const int count = emitter->ParticleCount();
    const float age = emitter->Particles()[0].age;
    emitter->Pause();
    Run(*emitter, 1, 0.05);
    EXPECT_EQ(emitter->ParticleCount(), count);
    EXPECT_FLOAT_EQ(emitter->Particles()[0].age, age);
    emitter->Play();
    Run(*emitter, 0.5, 0.05);
    EXPECT_EQ(emitter->ParticleCount(), count + 5);
}

TEST_F(ParticleEmitterTest, PrewarmStartsFull) {
    auto& s = emitter->Settings();
    s.rateOverTime = 10;
    s.lifetime = 2;
    s.duration = 2;
    s.prewarm = true;
    emitter->Play();
    // No time has been advanced: Play() itself fills in the steady state of 10 a second times a 2
    // s lifetime.
    EXPECT_NEAR(emitter->ParticleCount(), 20, 1);
}

TEST_F(ParticleEmitterTest, PlayOnAwakeUsesSettingsMadeAfterAddingAndStopsWhenHidden) {
    // Uses its own emitter because the fixture's has playOnAwake switched off; this one starts
    // without a call to Play().
    auto& e = GameObject::Create("snow").AddComponent<ParticleEmitter>();
    e.Settings().autoRandomSeed = false;
    e.Settings().bursts = {{0, 4}};
    e.Settings().rateOverTime = 0;
    e.Settings().maxParticles = 3;  // made after AddComponent: still applies
    RunFrames(2);
    EXPECT_TRUE(e.IsPlaying());
    EXPECT_EQ(e.ParticleCount(), 3);
    // The address of the particle array must stay the same over the next frames, which shows that
    // the storage is not replaced.
    const auto* storage = e.Particles().data();
    RunFrames(30);
    EXPECT_EQ(e.Particles().data(), storage);  // no reallocation while playing
    // Hiding the object stops and clears the emitter within the call, with no frame in between.
    // Showing it again fires the burst at time 0 anew, which the cap cuts from 4 to 3.
    e.GetGameObject().SetActive(false);
    EXPECT_EQ(e.ParticleCount(), 0);
    EXPECT_TRUE(e.IsStopped());
    e.GetGameObject().SetActive(true);
    RunFrames(1);
    EXPECT_EQ(e.ParticleCount(), 3);  // shown again: plays from the start
}

}  // namespace
