#pragma once
// What an emote point offers: which emote, how long it lasts and how long the point rests after use.
#include <string>

#include "engine/core/Reflection.h"
#include "game/Utils/FloatRange.h"

namespace Game::Gameplay
{

class EmoteData
{
public:
    /// The emote settings identifier ("Emote.Yawn").
    std::string EmoteID;
    /// Seconds the emote lasts, drawn at activation.
    Game::Utils::FloatRange Duration;
    /// Seconds the point rests after use, drawn each time it is freed.
    Game::Utils::FloatRange ReuseTime;
    /// Metres; kept with the point's data, no behaviour reads it.
    float AlarmRange = 0;

    void Reflect(Engine::FieldVisitor& v)
    {
        NJ_FIELD(v, EmoteID);
        NJ_FIELD(v, Duration);
        NJ_FIELD(v, ReuseTime);
        NJ_FIELD(v, AlarmRange);
    }
};

} // namespace Game::Gameplay
