/*
 * Draws and text forms of both interval types, kept here so that their headers need neither the
 * random generator nor the formatter.
 */
#include "engine/core/Random.h"
#include "game/Utils/FloatRange.h"
#include "game/Utils/Format.h"
#include "game/Utils/IntRange.h"

namespace Game::Utils
{

float FloatRange::GetRandomValue() const { return Engine::Random::Range(Min, Max); }

float FloatRange::GetRandomValue(Engine::RandomStream& stream) const { return stream.Range(Min, Max); }

std::string FloatRange::ToString() const { return Format("Min: [{0}] Max: [{1}]", Min, Max); }

// Equal bounds return at once, without using up a random number.
int IntRange::GetRandomValue() const { return Min == Max ? Min : Engine::Random::Range(Min, Max); }

std::string IntRange::ToString() const { return Format("Min: [{0}] Max: [{1}]", Min, Max); }

} // namespace Game::Utils
