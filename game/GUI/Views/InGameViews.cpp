#include "game/GUI/Views/InGameViews.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/Extensions/CollectionExtensions.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Views/HackingItemControl.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Managers/ObjectivesManager.h"
#include "game/Gameplay/Objectives/Tutorial/TutorialObjective.h"
#include "game/Localization/LocalizedText.h"
#include "game/Misc/GameLog.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(OptionsView, "Game.GUI.OptionsView", ClosableView);
NJ_REGISTER_TYPE(TutorialView, "Game.GUI.TutorialView", View);
NJ_REGISTER_TYPE(DebugView, "Game.GUI.DebugView", View);
NJ_REGISTER_TYPE(MissionBriefingView, "Game.GUI.MissionBriefingView", View);
NJ_REGISTER_TYPE(HackingScreenView, "Game.GUI.HackingScreenView", View);
NJ_REGISTER_TYPE(SpyView, "Game.GUI.SpyView", View);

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

HackingScreenView::TimeTexts HackingScreenView::FormatTime(float seconds)
{
    const auto twoDigits = [](int value) {
        std::string text = std::to_string(value);
        return text.size() < 2 ? std::string(2 - text.size(), '0') + text : text;
    };
    const float t = std::max(seconds, 0.0f);
    const int minutes = std::max(0, static_cast<int>(std::floor(t / 60)));
    const int whole = std::max(0, static_cast<int>(std::floor(t - 60.0f * minutes)));
    // Rounding the last hundredth up would read "100".
    const int hundredths =
        std::clamp(static_cast<int>(std::lround((t - 60.0f * minutes - whole) * 100)), 0, 99);
    return {twoDigits(minutes), twoDigits(whole), twoDigits(hundredths)};
}

const HackingScreenView::Indication& HackingScreenView::IndicationFor(float ratio, const Indication& critical,
                                                                      const Indication& warning,
                                                                      const Indication& normal)
{
    if (ratio < critical.Value) return critical;
    if (ratio < warning.Value) return warning;
    return normal;
}

float HackingScreenView::TimeRatio(float timeLeft, float maxTime)
{
    if (!(maxTime > 0)) return 0;
    return std::clamp(timeLeft / maxTime, 0.0f, 1.0f);
}

void HackingScreenView::Signals::Clear()
{
    m_IsWarning = false;
    m_IsError = false;
    m_ErrorTimer = 0;
    m_WarningTimer = 0;
}

void HackingScreenView::Signals::Step(float realDt, bool critical)
{
    if (critical)
    {
        m_WarningTimer -= realDt;
        if (m_WarningTimer <= 0)
        {
            m_WarningTimer = m_BlinkInterval;
            m_IsWarning = !m_IsWarning;
        }
    }
    else
        m_IsWarning = false;
    if (m_IsError)
    {
        m_ErrorTimer -= realDt;
        if (m_ErrorTimer <= 0)
        {
            m_ErrorTimer = 0;
            m_IsError = false;
        }
    }
}

std::map<int, std::string> HackingScreenView::MapPictures(std::vector<std::string>& pictures,
                                                          const std::vector<int>& solutions)
{
    CollectionExtensions::Shuffle(pictures);
    std::map<int, std::string> map;
    map[0] = std::string();
    size_t missing = 0;
    for (size_t i = 0; i < solutions.size(); ++i)
    {
        if (i < pictures.size())
            map[solutions[i]] = pictures[i];
        else
        {
            map[solutions[i]] = std::string();
            ++missing;
        }
    }
    if (missing > 0)
        GameLog::Error("hacking screen: " + std::to_string(solutions.size()) + " numbers but only " +
                       std::to_string(pictures.size()) + " pictures");
    return map;
}

namespace
{
int ValueAt(const std::vector<int>& values, size_t i) { return i < values.size() ? values[i] : -1; }
void SetPicture(HackingItemControl* control, const std::map<int, std::string>& pictures, int value)
{
    if (value <= 0) return;
    const auto found = pictures.find(value);
    control->SetSprite(found != pictures.end() ? found->second : std::string());
}
} // namespace

void HackingScreenView::RefreshPuzzle(const std::vector<HackingItemControl*>& cells, const std::vector<int>& values,
                                      const std::map<int, std::string>& pictures)
{
    for (size_t i = 0; i < cells.size(); ++i)
    {
        HackingItemControl* cell = cells[i];
        if (!cell) continue;
        const int value = ValueAt(values, i);
        SetPicture(cell, pictures, value);
        const bool solved = value <= 0;
        cell->SetImageColor(solved ? Engine::Color::White() : Engine::Color::Black());
        cell->ShowBackground(solved);
    }
}

void HackingScreenView::RefreshSolutions(const std::vector<HackingItemControl*>& buttons,
                                         const std::vector<int>& values, const std::map<int, std::string>& pictures)
{
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        HackingItemControl* button = buttons[i];
        if (!button) continue;
        const int value = ValueAt(values, i);
        SetPicture(button, pictures, value);
        if (button->GetSceneObject()->ActiveSelf() != (value > 0)) button->GetSceneObject()->SetActive(value > 0);
    }
}

} // namespace Game::GUI
