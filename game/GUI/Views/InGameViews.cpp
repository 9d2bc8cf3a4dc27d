#include "game/GUI/Views/InGameViews.h"

#include <algorithm>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Managers/ObjectivesManager.h"
#include "game/Gameplay/Objectives/Tutorial/TutorialObjective.h"
#include "game/Localization/LocalizedText.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(OptionsView, "Game.GUI.OptionsView", ClosableView);
NJ_REGISTER_TYPE(TutorialView, "Game.GUI.TutorialView", View);
NJ_REGISTER_TYPE(DebugView, "Game.GUI.DebugView", View);
NJ_REGISTER_TYPE(MissionBriefingView, "Game.GUI.MissionBriefingView", View);
NJ_REGISTER_TYPE(HackingScreenView, "Game.GUI.HackingScreenView", View);
NJ_REGISTER_TYPE(SpyView, "Game.GUI.SpyView", View);
NJ_REGISTER_TYPE(ShadeView, "Game.GUI.ShadeView", View);

// ---- the pause menu ----

void OptionsView::OnOpen()
{
    View::OnOpen();
    Gameplay::GameplayDirector* director = Frontend() ? Frontend()->GameplayDirector() : nullptr;
    if (director && !m_Paused)
    {
        director->Pause(true);
        m_Paused = true;
    }
}

void OptionsView::OnClose()
{
    Gameplay::GameplayDirector* director = Frontend() ? Frontend()->GameplayDirector() : nullptr;
    if (director && m_Paused) director->Pause(false);
    m_Paused = false;
    View::OnClose();
}

// ---- the lesson panel ----

Gameplay::Objectives::TutorialObjective* TutorialView::Objective() const
{
    return dynamic_cast<Gameplay::Objectives::TutorialObjective*>(m_Objective.Get());
}

void TutorialView::OnInitialize()
{
    View::OnInitialize();
    using Localization::LocalizedText;
    m_TextHeader.Reset(BehaviourExtensions::GetComponentInChildren<LocalizedText>(this, "TextHeader", true));
    m_TextDescription.Reset(
        BehaviourExtensions::GetComponentInChildren<LocalizedText>(this, "TextDescription", true));
    m_ImageProgress.Reset(BehaviourExtensions::GetComponentInChildren<Engine::UI::Image>(this, "ImageProgress", true));
}

void TutorialView::OnOpen()
{
    m_Objective.Reset(nullptr);
    const Gameplay::GameplayDirector* director = Frontend() ? Frontend()->GameplayDirector() : nullptr;
    if (const auto* manager = director ? director->GetGameplayManager<Gameplay::ObjectivesManager>() : nullptr)
    {
        std::vector<Gameplay::Objectives::GameplayObjective*> active;
        manager->GetActiveObjectives(active);
        for (Gameplay::Objectives::GameplayObjective* o : active)
            if (auto* tutorial = dynamic_cast<Gameplay::Objectives::TutorialObjective*>(o))
            {
                m_Objective.Reset(tutorial);
                break;
            }
    }
    if (const Gameplay::Objectives::TutorialObjective* objective = Objective())
    {
        if (auto* header = m_TextHeader.Get()) header->SetTextID(objective->ShortDecription());
        if (auto* description = m_TextDescription.Get()) description->SetTextID(objective->LongDescription());
    }
    if (Engine::UI::Image* progress = m_ImageProgress.Get()) progress->SetFillAmount(0);
    View::OnOpen();
}

void TutorialView::OnUpdate()
{
    const Gameplay::Objectives::TutorialObjective* objective = Objective();
    Engine::UI::Image* progress = m_ImageProgress.Get();
    if (!objective || !progress) return;
    const float fill = progress->FillAmount();
    const float target = objective->Progress();
    if (fill != target)
        progress->SetFillAmount(fill + (target - fill) * std::clamp(Engine::Time::DeltaTime() * 10.0f, 0.0f, 1.0f));
}

} // namespace Game::GUI
