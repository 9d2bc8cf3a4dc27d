#pragma once
// A set of audio clips; most users play one picked at random (ArrayExtensions::GetRandomElement).
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/AssetRef.h"
#include "engine/core/Reflection.h"

namespace Game::Utils
{

class Sounds
{
public:
    std::vector<Engine::AssetRef<Engine::AudioClip>> Clips;
    void Reflect(Engine::FieldVisitor& v) { NJ_FIELD(v, Clips); }
};

} // namespace Game::Utils
