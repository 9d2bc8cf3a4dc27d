#pragma once
// The progress bar of the loading screen, the start scene and many views: a fill image (plus any
// further bars that follow it), a background, an optional colour per progress range and a per-cent
// label with an optional caption.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "engine/ui/Graphic.h"
#include "game/Utils/FloatRange.h"

namespace Game::GUI
{

class ProgressBarControl : public Engine::Component
{
public:
    struct ColorMap
    {
        Game::Utils::FloatRange Range;
        Engine::Color Color = Engine::Color::White();
        void Reflect(Engine::FieldVisitor& v)
        {
            NJ_FIELD(v, Range);
            NJ_FIELD(v, Color);
        }
    };

    void Reflect(Engine::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;

    float Progress() const { return m_Progress; }
    void SetProgress(float value);
    /// The caption put before the number; shown from the next SetProgress.
    const std::string& Text() const { return m_Text; }
    void SetText(std::string text) { m_Text = std::move(text); }
    Engine::UI::Image* ImageBackground() const { return m_ImageBackground.Get(); }
    Engine::UI::Image* ImageProgress() const { return m_ProgressBar.Get(); }

    void SetShowPercentualPostfix(bool show) { m_ShowPercentualPostfix = show; }
    void SetThresholdBackgroundColor(bool on) { m_ThresholdBackgroundColor = on; }
    void SetColorMap(std::vector<ColorMap> map) { m_ColorMap = std::move(map); }

private:
    bool m_ShowPercentualPostfix = true;
    bool m_ThresholdBackgroundColor = false;
    std::vector<Engine::ObjectRef<Engine::UI::Image>> m_AdditiveProgressBars;
    std::vector<ColorMap> m_ColorMap;
    std::string m_Text;
    float m_Progress = 0;
    Engine::Ref<Engine::UI::Image> m_ProgressBar;
    Engine::Ref<Engine::UI::Image> m_ImageBackground;
    Engine::Ref<Engine::UI::Text> m_TextProgress;
    std::vector<Engine::Ref<Engine::UI::Image>> m_ProgressBars;
};

} // namespace Game::GUI
