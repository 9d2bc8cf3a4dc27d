/*
 * Two unrelated managers share this code. The security one gates each of its two actions behind
 * its own countdown: a successful call fills the timer, OnFrame drains it, and calls are refused
 * while time is left. The surface one resolves its table's effects once at initialisation, so that
 * an impact later costs only a lookup by tag.
 */
#include "game/Gameplay/Managers/MissionManagers.h"

#include "engine/core/TypeRegistry.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Effects/EffectManager.h"
#include "game/Gameplay/Effects/GameplayEffect.h"
#include "game/Gameplay/Objects/InteractiveObject.h"
#include "game/Settings/SettingsManager.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(SecurityManager, "Game.Gameplay.SecurityManager", GameplayManager);
NJ_REGISTER_TYPE(SurfaceManager, "Game.Gameplay.SurfaceManager", GameplayManager);

void SurfaceManager::Reflect(Engine::FieldVisitor& v)
{
    GameplayManager::Reflect(v);
    NJ_FIELD(v, m_ImpactData);
}

void SurfaceManager::OnInitialize(GameplayDirector* director)
{
    GameplayManager::OnInitialize(director);
    EffectManager* effects = director ? director->GetEffectManager() : nullptr;
    // Each row gets a value, null included: without an effect manager or a path the row simply
    // plays nothing.
    for (ImpactData& row : m_ImpactData)
        row.SetEffectTemplate(effects && !row.EffectPath.empty()
                                  ? effects->RegisterEffect(Engine::AssetRef<Engine::SceneTemplate>(row.EffectPath))
                                  : nullptr);
}

GameplayEffect* SurfaceManager::GetImpactEffect(std::string_view tag) const
{
    if (m_ImpactData.empty()) return nullptr;
    for (const ImpactData& row : m_ImpactData)
        for (const std::string& surface : row.Surfaces)
            if (surface == tag) return row.EffectTemplate();
    // No row lists the tag, so the first row is the default and table order matters.
    return m_ImpactData.front().EffectTemplate();
}

void SecurityManager::OnInitialize(GameplayDirector* director)
{
    GameplayManager::OnInitialize(director);
    // Without loaded settings m_Settings keeps its default values.
    if (const Game::Settings::GameSettings* settings = Game::Settings::SettingsManager::GameSettings())
        m_Settings = settings->Security;
}

void SecurityManager::OnFrame(float dt)
{
    // UpdateTimer stops at exactly 0: with 0.01 left and a frame of 0.016 it gives 0, not -0.006.
    m_DeactivationReuseTime = UpdateTimer(m_DeactivationReuseTime, dt);
    m_ExploitReuseTime = UpdateTimer(m_ExploitReuseTime, dt);
}

const std::vector<SecurityObject*>& SecurityManager::SecurityObjects() const
{
    static const std::vector<SecurityObject*> none;
    const GameplayDirector* director = Director();
    return director ? director->SecurityObjects() : none;
}

bool SecurityManager::DeactivateSecuritySystem()
{
    if (m_DeactivationReuseTime > 0) return false;
    // A snapshot: a device's hook may change the director's list.
    const std::vector<SecurityObject*> objects = SecurityObjects();
    for (SecurityObject* object : objects)
        if (object) object->DeactivateObject(m_Settings.DeactivationDuration);
    // The wait counts from the shutdown itself, not from its end, so it overlaps the time the
    // devices are off.
    m_DeactivationReuseTime = m_Settings.DeactivationReuseDuration;
    return true;
}

bool SecurityManager::ExploitSecuritSystem(SecurityObject* object)
{
    if (m_ExploitReuseTime > 0) return false;
    if (object) object->Exploit();
    m_ExploitReuseTime = m_Settings.ExploitReuseDuration;
    return true;
}

} // namespace Game::Gameplay
