/*
 * Enables the post-processing volumes of one kind and disables the rest, on request from the
 * wiring operations registered here. The volumes come from reflected data or from Initialize, and
 * both profile setters end in SetActiveProfile.
 */
#include "game/Gameplay/Quality/CameraEffects.h"

#include "engine/core/TypeRegistry.h"
#include "engine/wiring/Operations.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(CameraEffects, "Game.Gameplay.CameraEffects", BaseBehaviour);
NJ_REGISTER_OPERATION(CameraEffects, "SetActiveProfile",
                      [](CameraEffects& c, int type) { c.SetActiveProfile(type); });
NJ_REGISTER_OPERATION(CameraEffects, "TrySetProfile", &CameraEffects::TrySetProfile);
NJ_REGISTER_OPERATION(CameraEffects, "SetDefaultProfile", &CameraEffects::SetDefaultProfile);

void CameraEffects::Reflect(Engine::FieldVisitor& v) { NJ_FIELD(v, m_PostProcessings); }

// Appends to the list, so volumes already held stay in it.
void CameraEffects::Initialize(const std::vector<Engine::PostProcessVolume*>& volumes)
{
    for (Engine::PostProcessVolume* volume : volumes)
    {
        Engine::ObjectRef<Engine::PostProcessVolume> ref;
        ref.Set(volume);
        m_PostProcessings.push_back(ref);
    }
}

bool CameraEffects::SetActiveProfile(int type)
{
    bool found = false;
    // Runs through the whole list even after a match, because the remaining volumes still have to
    // be switched off. References that no longer resolve are skipped.
    for (const auto& ref : m_PostProcessings)
        if (Engine::PostProcessVolume* volume = ref.Get())
        {
            const bool match = volume->Kind() == type;
            volume->SetEnabled(match);
            found = found || match;
        }
    return found;
}

void CameraEffects::TrySetProfile(int type)
{
    // A failed first call has already disabled every volume; with kinds 0 and 2 present, asking
    // for 3 turns both off and the second call turns kind 0 on.
    if (!SetActiveProfile(type)) SetActiveProfile(DEFAULT_VOLUME);
}

} // namespace Game::Gameplay
