#pragma once
// The engine's clocks. Game time advances by the frame's real duration times the time scale;
// real time by the real duration alone.

namespace engine {

struct Time {
    double gameTime = 0;             // seconds of game time since start
    double realTime = 0;             // seconds of real time since start
    float deltaTime = 0;             // game time of the current frame
    float realDeltaTime = 0;         // real time of the current frame
    float timeScale = 1;             // 0 stops game time, physics steps and game-time waits
    float fixedStep = 0.02f;         // physics step in game seconds; 0 stops physics steps
    float normalFixedStep = 0.02f;   // the physics step at time scale 1, for code that scales it
    float maxPhysicsCatchUp = 0.25f; // game seconds of physics one frame may run at most
    unsigned long long frameCount = 0;
    int physicsStepsThisFrame = 0;
};

} // namespace engine
