/*
 * Runs a terminal whose activation is split in two: Interact stores the agent and sends a request,
 * and the result comes back later through Completed or Failed. Completed marks the terminal hacked
 * before it runs the base class's activation, and later uses go to the spy view if a device can be
 * spied through. The devices are gathered once in OnInitialized and held by references that may go
 * empty, so each query skips those that are gone.
 */
#include "game/Gameplay/InteractiveObjects/HackingInteractiveObject.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/Agents/Player.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Managers/MissionManagers.h"
#include "game/Gameplay/Objects/InteractiveObject.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Settings/MissionSettings.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(HackingInteractiveObject, "Game.Gameplay.HackingInteractiveObject", InteractiveObject);

HackingInteractiveObject::HackingInteractiveObject() { m_SecurityObjects.reserve(16); }

void HackingInteractiveObject::Reflect(Engine::FieldVisitor& v)
{
    InteractiveObject::Reflect(v);
    NJ_FIELD(v, m_GameConfig);
    NJ_FIELD(v, m_FinishOnFailed);
    NJ_FIELD(v, m_MaxAtempts);
    NJ_FIELD(v, m_DisableObjects);
    NJ_FIELD(v, m_CanExploit);
    NJ_FIELD(v, m_ObjectsOverride);
}

void HackingInteractiveObject::SetObjectsOverride(const std::vector<SecurityObject*>& objects)
{
    m_ObjectsOverride.clear();
    for (SecurityObject* object : objects)
        m_ObjectsOverride.emplace_back(object);
}

float HackingInteractiveObject::TimePenaltyFor(int difficulty)
{
    switch (static_cast<Settings::EDifficulty>(difficulty))
    {
    case Settings::EDifficulty::Easy:
        return 2;
    case Settings::EDifficulty::Normal:
        return 3;
    case Settings::EDifficulty::Hard:
        return 6;
    case Settings::EDifficulty::Frenzia:
        return 8;
    default:
        return 0;
    }
}

void HackingInteractiveObject::OnInitialized()
{
    InteractiveObject::OnInitialized();
    ::Game::Gameplay::GameplayDirector* director = Director();
    // The devices are chosen once, from those active now.
    std::vector<SecurityObject*> source;
    // An override replaces the manager's list instead of adding to it. Its empty references pass
    // into the source here and are dropped by the null test below.
    if (!m_ObjectsOverride.empty())
    {
        for (const Engine::ObjectRef<SecurityObject>& o : m_ObjectsOverride)
            source.push_back(o.Get());
    }
    else if (const SecurityManager* manager =
                 director ? director->GetGameplayManager<SecurityManager>() : nullptr)
        source = manager->SecurityObjects();
    m_SecurityObjects.clear();
    for (SecurityObject* object : source)
    {
        const Engine::SceneObject* o = object ? object->GetSceneObject() : nullptr;
        if (o && o->ActiveSelf() && o->ActiveInHierarchy()) m_SecurityObjects.emplace_back(object);
    }
    const Settings::MissionSettings* mission = director ? director->MissionSettings() : nullptr;
    // The penalty held by the configuration until now is replaced by the one for the mission's
    // difficulty.
    m_GameConfig.TimePenalty = TimePenaltyFor(mission ? static_cast<int>(mission->Difficulty) : 0);
}

std::vector<SecurityObject*> HackingInteractiveObject::SecurityObjects() const
{
    std::vector<SecurityObject*> objects;
    objects.reserve(m_SecurityObjects.size());
    for (const Engine::Ref<SecurityObject>& o : m_SecurityObjects)
        if (SecurityObject* object = o.Get()) objects.push_back(object);
    return objects;
}

int HackingInteractiveObject::GetSpyableObjectsCount() const
{
    int count = 0;
    for (const Engine::Ref<SecurityObject>& o : m_SecurityObjects)
        if (const SecurityObject* object = o.Get(); object && object->CanSpy()) ++count;
    return count;
}

void HackingInteractiveObject::StartSpy() { Messages::Send(MessageID::Security::StartSpy, this); }

bool HackingInteractiveObject::Interact(Agent* agent)
{
    const Player* player = dynamic_cast<Player*>(agent);
    // Ghost mode skips CanInteract altogether, so a blocked or finished terminal also answers that
    // player.
    if (!(player && player->IsGhostMode) && !CanInteract(agent))
    {
        OnInteractionFailed();
        OnEventInteractionFailed();
        return false;
    }
    // Kept beyond this call because Completed needs the agent for the activation once the minigame
    // is over.
    m_Agent.Reset(agent);
    if (!m_IsHacked)
    {
        // The attempt is counted when the hack starts, so Failed already sees the current one
        // included.
        ++m_Attempt;
        Messages::Send(MessageID::Hacking::Start, this);
    }
    else if (GetSpyableObjectsCount() > 0)
        StartSpy();
    return true;
}

void HackingInteractiveObject::Completed()
{
    // The activation and the spy request both run code that may destroy the terminal, so this
    // reference is tested after each before a member is used again.
    Engine::Ref<HackingInteractiveObject> self(this);
    // Set before the activation, so that whatever the activation sets off already finds the
    // terminal hacked.
    m_IsHacked = true;
    Interact_Internal(m_Agent.Get());
    if (!self) return;
    if (GetSpyableObjectsCount() > 0) StartSpy();
    if (!self) return;
    if (::Game::Gameplay::GameplayDirector* director = Director())
        ++director->MissionStatistics().TerminalsHacked;
}

void HackingInteractiveObject::Failed()
{
    SetIsFinished(m_FinishOnFailed && FinishAfterActivation());
    // A limit overrules the result of the line above. With a limit of 3, the first and second
    // failures leave the terminal unfinished even when m_FinishOnFailed is set, and the third
    // finishes it as 3 >= 3.
    if (m_MaxAtempts > 0) SetIsFinished(m_Attempt >= m_MaxAtempts);
    OnEventInteractionFailed();
}

void HackingInteractiveObject::OnReset()
{
    // The hacked state stays: only the attempts and the agent go.
    m_Attempt = 0;
    m_Agent.Reset(nullptr);
}

void HackingInteractiveObject::OnInteractionFinished(Agent*) { m_Agent.Reset(nullptr); }

void HackingInteractiveObject::OnInteractionFailed() { m_Agent.Reset(nullptr); }

} // namespace Game::Gameplay
