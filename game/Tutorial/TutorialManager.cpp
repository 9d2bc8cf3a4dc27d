/*
 * Turns player messages into delayed hint requests and shows them one at a time from the frame
 * loop. A message handler calls ScheduleTutorial, which keeps at most one request per hint type in
 * m_Requests. OnFrame polls that list, shows one due hint, marks it learned and hands the entry to
 * m_Cache for reuse. Learned hints lose their message subscription, so the user settings read at
 * initialisation decide which messages are listened to at all. ShowTutorial is registered as an
 * operation and skips both the delay and the learned mark.
 */
#include "game/Tutorial/TutorialManager.h"

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/wiring/Operations.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Views/MissionViews.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Misc/GameLog.h"
#include "game/Settings/UserSettings.h"

namespace Game
{

NJ_REGISTER_TYPE(TutorialManager, "Game.TutorialManager", Gameplay::GameplayManager);
NJ_REGISTER_OPERATION(TutorialManager, "ShowTutorial", &TutorialManager::ShowTutorial);

using GUI::EGameplayHintType;

namespace
{
// Types outside the four taught ones have no stored flag and count as not learned.
bool IsLearned(EGameplayHintType type)
{
    switch (type)
    {
    case EGameplayHintType::WeaponControl:
        return UserSettings::GetIsWeaponTutorialCompleted();
    case EGameplayHintType::InteractionFailedItemRequired:
        return UserSettings::GetIsInteractionQuestItemTutorialCompleted();
    case EGameplayHintType::InteractionFailedToolRequired:
        return UserSettings::GetIsInteractionToolTutorialCompleted();
    case EGameplayHintType::InteractionBlocked:
        return UserSettings::GetIsInteractionBlockedTutorialCompleted();
    default:
        return false;
    }
}

// A type added here also needs a case in IsLearned, Subscribe and MarkLearned; without one,
// Subscribe returns without listening.
constexpr EGameplayHintType TAUGHT[] = {
    EGameplayHintType::WeaponControl, EGameplayHintType::InteractionFailedItemRequired,
    EGameplayHintType::InteractionFailedToolRequired, EGameplayHintType::InteractionBlocked};
} // namespace

void TutorialManager::OnInitialize(Gameplay::GameplayDirector* director)
{
    GameplayManager::OnInitialize(director);
    // One spare request for each type in TAUGHT, since the message handlers can have at most four
    // pending.
    for (int i = 0; i < 4; ++i)
        m_Cache.push_back({});
    for (EGameplayHintType type : TAUGHT)
        if (!IsLearned(type)) Subscribe(true, type);
}

void TutorialManager::OnDeinitialize()
{
    GameplayManager::OnDeinitialize();
    // Goes through all four without asking IsLearned, so it also covers types that were never
    // subscribed or that MarkLearned already dropped.
    for (EGameplayHintType type : TAUGHT)
        Subscribe(false, type);
}

// Adding and removing share one switch, so a removal names exactly the message and handler that
// were added.
void TutorialManager::Subscribe(bool subscribe, EGameplayHintType type)
{
    using Handler = void (TutorialManager::*)(Engine::Object*, const std::any&);
    std::string_view message;
    Handler handler = nullptr;
    switch (type)
    {
    case EGameplayHintType::WeaponControl:
        message = MessageID::Player::WeaponAdded;
        handler = &TutorialManager::OnWeaponAssigned;
        break;
    case EGameplayHintType::InteractionFailedItemRequired:
        message = MessageID::Player::InteractionFailedItemRequired;
        handler = &TutorialManager::OnItemRequired;
        break;
    case EGameplayHintType::InteractionFailedToolRequired:
        message = MessageID::Player::InteractionFailedToolRequired;
        handler = &TutorialManager::OnToolRequired;
        break;
    case EGameplayHintType::InteractionBlocked:
        message = MessageID::Player::InteractionBlocked;
        handler = &TutorialManager::OnInteractionBlocked;
        break;
    default:
        return;
    }
    if (subscribe)
        Messages::Subscribe(message, this, handler);
    else
        Messages::Unsubscribe(message, this, handler);
}

void TutorialManager::OnWeaponAssigned(Engine::Object*, const std::any&)
{
    ScheduleTutorial(EGameplayHintType::WeaponControl, HINT_DELAY);
}

void TutorialManager::OnItemRequired(Engine::Object*, const std::any&)
{
    ScheduleTutorial(EGameplayHintType::InteractionFailedItemRequired, HINT_DELAY);
}

void TutorialManager::OnToolRequired(Engine::Object*, const std::any&)
{
    ScheduleTutorial(EGameplayHintType::InteractionFailedToolRequired, HINT_DELAY);
}

void TutorialManager::OnInteractionBlocked(Engine::Object*, const std::any&)
{
    ScheduleTutorial(EGameplayHintType::InteractionBlocked, HINT_DELAY);
}

// A repeated message restarts the wait but keeps the request's place in the list. With a delay of
// 1, a message at 10 s is due at 11 s; another at 10.5 s moves that to 11.5 s.
void TutorialManager::ScheduleTutorial(EGameplayHintType type, float delay)
{
    const float due = Engine::Time::TimeSinceLevelLoad() + delay;
    for (HintRequest& request : m_Requests)
        if (request.Type == type)
        {
            request.Time = due;
            return;
        }
    // With the cache used up, this blank request serves instead, so scheduling does not depend on
    // a spare being there.
    HintRequest request;
    if (!m_Cache.empty())
    {
        request = m_Cache.back();
        m_Cache.pop_back();
    }
    request.Type = type;
    request.Time = due;
    // New requests go to the front because OnFrame scans from the back to take the oldest first.
    m_Requests.insert(m_Requests.begin(), request);
}

void TutorialManager::ShowTutorial(int type)
{
    const auto hint = static_cast<EGameplayHintType>(type);
    for (size_t i = 0; i < m_Requests.size(); ++i)
        if (m_Requests[i].Type == hint)
        {
            // Dropping the pending request keeps OnFrame from showing the same hint again. Leaving
            // the loop at once is enough, as ScheduleTutorial never lists a type twice.
            ReturnRequest(i);
            break;
        }
    ShowHint(hint);
}

void TutorialManager::ShowHint(EGameplayHintType type)
{
    Gameplay::GameplayDirector* director = Director();
    GUI::Frontend* frontend = director ? director->Frontend() : nullptr;
    // The short-circuit keeps a missing director or frontend from being dereferenced; either one
    // ends in the same warning as a dialog that did not open.
    if (!frontend || !frontend->ShowDialog<GUI::TutorialHintView>(type))
        GameLog::Warning("TutorialManager: no tutorial-hint view to show hint " +
                         std::to_string(static_cast<int>(type)));
}

void TutorialManager::MarkLearned(EGameplayHintType type)
{
    switch (type)
    {
    case EGameplayHintType::WeaponControl:
        UserSettings::SetIsWeaponTutorialCompleted();
        break;
    case EGameplayHintType::InteractionFailedItemRequired:
        UserSettings::SetIsInteractionQuestItemTutorialCompleted();
        break;
    case EGameplayHintType::InteractionFailedToolRequired:
        UserSettings::SetIsInteractionToolTutorialCompleted();
        break;
    case EGameplayHintType::InteractionBlocked:
        UserSettings::SetIsInteractionBlockedTutorialCompleted();
        break;
    default:
        return;
    }
    // Once the flag is stored the message has no more use in this session; later sessions skip it
    // through IsLearned.
    Subscribe(false, type);
}

// The index must lie inside m_Requests. Erasing shifts the entries behind it, so callers stop
// their loop after this call.
void TutorialManager::ReturnRequest(size_t index)
{
    m_Requests.erase(m_Requests.begin() + static_cast<long>(index));
    m_Cache.push_back({});
}

void TutorialManager::OnFrame(float)
{
    if (!IsInitialized()) return;
    m_Timer -= Engine::Time::DeltaTime();
    if (m_Timer > 0) return;
    // The timer is set afresh rather than topped up, so a long frame causes one poll and no
    // catching up. With frames of 0.1 s it runs 0.25, 0.15, 0.05, -0.05 and polls on the third
    // frame.
    m_Timer = POLL_INTERVAL;
    const Gameplay::GameplayDirector* director = Director();
    // Requests stay listed while the game is not running or a view is open, so an overdue hint
    // waits here instead of being lost.
    if (m_Requests.empty() || !director || !director->IsGameRunning() || director->IsAnyViewOpened()) return;
    const float now = Engine::Time::TimeSinceLevelLoad();
    // The test comes before the decrement, so the unsigned index visits 1 and then 0 for two
    // requests and stops without wrapping.
    for (size_t i = m_Requests.size(); i-- > 0;)
        if (m_Requests[i].Time <= now)
        {
            const EGameplayHintType type = m_Requests[i].Type;
            ShowHint(type);
            MarkLearned(type);
            ReturnRequest(i);
            // One hint per poll; other due requests wait for a later one.
            return;
        }
}

} // namespace Game
