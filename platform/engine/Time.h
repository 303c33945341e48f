#pragma once
// Frame time: frame count, scaled and unscaled delta, scaled time, real time since start-up, time scale,
// target frame rate. Advanced once at the start of every frame from Clock::Current().
namespace engine {

class Time {
public:
    static int FrameCount();
    static float DeltaTime();          // scaled, clamped to MaximumDeltaTime
    static float UnscaledDeltaTime();  // clamped to MaximumDeltaTime
    // The scaled delta smoothed over recent frames: each frame moves it SMOOTHING of the way to this
    // frame's delta, so one slow frame raises it by a fifth of its excess and the rest follows over
    // the next frames. Steady frames give the delta itself. For motion that must not jump at a hitch.
    static float SmoothDeltaTime();
    static constexpr float SMOOTHING = 0.2f;
    static double TimeSeconds();       // scaled seconds since start-up, advanced per frame
    static double UnscaledTime();      // unscaled seconds since start-up, advanced per frame
    static double RealtimeSinceStartup();  // live reading of the clock
    static double SecondsSinceFrameStart();  // live, unscaled: since this frame's time was taken
    static float TimeScale();
    static void SetTimeScale(float scale);
    static int TargetFrameRate();  // -1: as fast as the loop can
    static void SetTargetFrameRate(int fps);
    static constexpr float MaximumDeltaTime = 1.0f / 3.0f;

    // Called by the frame loop.
    static void BeginFrame();
};

}  // namespace engine
