#pragma once
// The missions of one place of the city map, opened by a tap on an active place's marker with the place
// as its context (a Gameplay::MapItem*). From a row the player starts the mission, starts it in practice
// after a yes/no confirmation, or asks to unlock a locked mission whose predecessor in the list is
// unlocked. The view is the context of the unlock and pay dialogs: a paid unlock records the required
// missions won, announces "user.missions.unlocked" and shows the rows again.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Routine.h"
#include "game/GUI/BaseLogic/View.h"
#include "game/GUI/Controls/MissionListItem.h"
#include "game/GUI/Views/IPayContext.h"
#include "game/GUI/Views/IUnlockMissionContext.h"
#include "game/Map/MapItem.h"

namespace Engine
{
class SceneObject;
namespace UI
{
class Button;
}
} // namespace Engine
namespace Game::Localization
{
class LocalizedText;
}

namespace Game::GUI
{

class HUDUserItemCounter;

class MissionSelectionView : public View, public IUnlockMissionContext, public IPayContext
{
public:
    /// The reward multiplier the rows show; nothing else applies it.
    static constexpr int REWARD_MULTIPLIER = 2;
    static constexpr int PAY_TEXT_ID = 1020;
    static constexpr int PRACTICE_TITLE_ID = 1005;
    static constexpr int PRACTICE_DESCRIPTION_ID = 6012;

    void Reflect(Engine::FieldVisitor& v) override;

    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnOpen() override;
    void OnClose() override;

    void OnBackButtonClicked();
    void OnMissionStartClicked(MissionListItem* row, bool practice);
    void OnPayForUnlockClicked(MissionListItem* row);

    // IUnlockMissionContext
    Settings::MissionSettings* MissionToPlay() const override { return m_MissionToFinish; }
    Settings::MissionSettings* MissionToUnlock() const override;
    Game::Utils::Price UnlockPrice() const override;
    void PlayMission(Settings::MissionSettings* mission) override;
    void BuyMissionUnlock(Settings::MissionSettings* mission) override;

    // IPayContext
    int TextID() const override { return PAY_TEXT_ID; }
    Game::Utils::Price Price() const override { return UnlockPrice(); }
    void Cancel() override;
    void Buy() override;

    /// The place shown, taken from the context on opening; null once it is gone.
    Gameplay::MapItem* Place() const { return m_Place.Get(); }
    const std::vector<Engine::Ref<MissionListItem>>& Controls() const { return m_Controls; }
    bool IsPracticeRoutineRunning() const { return m_PracticeRoutine.IsRunning(); }
    void SetTemplate(MissionListItem* row) { m_Template.Set(row); }
    const std::string& BuySound() const { return m_BuySound; }

private:
    void GenerateItem();
    void ShowItems(Gameplay::MapItem* place);
    void StartMission(Settings::MissionSettings* mission, bool practice);
    Engine::Routine StartPracticeModeRoutine(Settings::MissionSettings* mission);
    void ShowCounters(bool show);

    Engine::ObjectRef<MissionListItem> m_Template;
    int m_PreGenerateAmount = 3;
    std::string m_BuySound;
    Engine::Ref<Engine::UI::Button> m_ButtonBack;
    Engine::Ref<Engine::SceneObject> m_Container;
    Engine::Ref<Localization::LocalizedText> m_TextTitle;
    Engine::RoutineHandle m_PracticeRoutine;
    Gameplay::MissionInfo* m_MissionToUnlock = nullptr;
    Settings::MissionSettings* m_MissionToFinish = nullptr;
    std::vector<Engine::Ref<HUDUserItemCounter>> m_Counters;
    std::vector<Engine::Ref<MissionListItem>> m_Controls;
    // The rows and the unlock state point into the place's mission list: nothing is read once it is gone.
    Engine::Ref<Gameplay::MapItem> m_Place;
};

} // namespace Game::GUI
