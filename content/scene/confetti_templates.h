#pragma once
// The three confetti effects of the resource folder "Confettis", one template per kind in the
// order the confetti spawner indexes them: a blast in every direction, a jet along the template's
// up axis, and a shower that falls from a wide strip. Each is a particle system on the template's
// root with one child system per further colour (a system has one colour), all playing at once
// when a copy is made and removing the copy once the last piece has fallen.
//
//   content::ensureConfettiTemplates(engine);   // once per engine; later calls add nothing

namespace engine {
class Engine;
}

namespace content {

inline constexpr const char* kConfettiFolder = "Confettis";
inline constexpr const char* kConfettiNames[] = {"ConfettiBlastRainbow", "ConfettiDirectionalRainbow",
                                                 "ConfettiShowerRainbow"};

void ensureConfettiTemplates(engine::Engine& engine);

} // namespace content
