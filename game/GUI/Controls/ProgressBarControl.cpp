/*
 * Turns one progress value into fill, tint and label. Awake finds the parts and gathers the bars
 * in one list, which SetProgress walks for both fill and colour. Until Awake has run that list is
 * empty, so SetProgress merely stores the value. Colour map, caption and postfix are read inside
 * SetProgress, so a change to them becomes visible with the next call.
 */
#include "game/GUI/Controls/ProgressBarControl.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphic.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/Utils/Format.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(ProgressBarControl, "Game.GUI.ProgressBarControl", Engine::Component);

void ProgressBarControl::Reflect(Engine::FieldVisitor& v)
{
    NJ_FIELD(v, m_ShowPercentualPostfix);
    NJ_FIELD(v, m_ThresholdBackgroundColor);
    NJ_FIELD(v, m_AdditiveProgressBars);
    NJ_FIELD(v, m_ColorMap);
    NJ_FIELD(v, m_Text);
}

void ProgressBarControl::Awake()
{
    m_ProgressBar.Reset(
        BehaviourExtensions::GetComponentInChildren<Engine::UI::Image>(this, "ImageProgressBar", true));
    m_ImageBackground.Reset(GetComponent<Engine::UI::Image>());
    m_TextProgress.Reset(
        BehaviourExtensions::GetComponentInChildren<Engine::UI::Text>(this, "TextProgress", true));
    m_ProgressBars.clear();
    m_ProgressBars.reserve(2);
    // The bar found by name goes in first, even when the lookup gave null; the loops in
    // SetProgress skip null entries.
    m_ProgressBars.push_back(m_ProgressBar);
    for (const Engine::ObjectRef<Engine::UI::Image>& bar : m_AdditiveProgressBars)
        m_ProgressBars.emplace_back(bar.Get());
}

// Resets the stored value alone: images and label keep what they last showed until SetProgress
// runs.
void ProgressBarControl::OnEnable() { m_Progress = 0; }

void ProgressBarControl::SetProgress(float value)
{
    m_Progress = Engine::Mathf::Clamp01(value);
    for (const Engine::Ref<Engine::UI::Image>& bar : m_ProgressBars)
        if (Engine::UI::Image* image = bar.Get()) image->SetFillAmount(m_Progress);

    // With an empty map the images keep their own colours. Otherwise the first range holding the
    // clamped value wins, so overlapping ranges depend on list order, and a value in no range
    // gives white.
    if (!m_ColorMap.empty())
    {
        Engine::Color color = Engine::Color::White();
        for (const ColorMap& entry : m_ColorMap)
            if (entry.Range.IsInRange(m_Progress))
            {
                color = entry.Color;
                break;
            }
        for (const Engine::Ref<Engine::UI::Image>& bar : m_ProgressBars)
            if (Engine::UI::Image* image = bar.Get()) image->SetColor(color);
        if (m_ThresholdBackgroundColor)
            if (Engine::UI::Image* background = m_ImageBackground.Get()) background->SetColor(color);
    }

    if (Engine::UI::Text* label = m_TextProgress.Get())
    {
        // The label uses the clamped value: 0.5 becomes 50, then "50%" with the postfix, and a
        // caption "Loading" makes it "Loading 50%".
        std::string number = Game::Utils::Format("{0:00}", m_Progress * 100.0f);
        if (m_ShowPercentualPostfix) number += "%";
        label->SetString(m_Text.empty() ? number : Game::Utils::Format("{0} {1}", m_Text, number));
    }
}

} // namespace Game::GUI
