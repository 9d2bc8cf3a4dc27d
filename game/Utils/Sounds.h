#pragma once
// A set of audio clips; most users play one picked at random (ArrayExtensions::GetRandomElement).
#include <vector>

namespace Engine
{
struct AudioClip;
}

namespace Game::Utils
{

class Sounds
{
public:
    std::vector<const Engine::AudioClip*> Clips;
};

} // namespace Game::Utils
