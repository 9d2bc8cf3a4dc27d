#pragma once
// Shown instead of the mission list for a place with no unlocked mission yet (context: the place, a
// Gameplay::MapItem*): the missions still to be won before its first mission opens, as wanted posters.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "game/GUI/BaseLogic/View.h"

namespace Engine
{
class SceneObject;
namespace UI
{
class AlphaTween;
class Button;
class Image;
} // namespace UI
} // namespace Engine
namespace Game::Localization
{
class LocalizedText;
}
namespace Game::Settings
{
class MissionSettings;
}
namespace Game::Gameplay
{
class MapItem;
}

namespace Game::GUI
{

/// One wanted poster: the mission's picture, difficulty and name; its tweens restart on each show.
class RequiredMissionListItem : public Engine::Component
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    /// Finds its parts and tweens; the footer and the wanted layer start hidden.
    void Initialize();
    void Show(Settings::MissionSettings* settings);
    void Hide();

    Settings::MissionSettings* Settings() const { return m_Settings; }
    Engine::UI::Image* Image() const { return m_Image.Get(); }
    Localization::LocalizedText* TextDifficulty() const { return m_TextDifficulty.Get(); }
    Localization::LocalizedText* TextMissionName() const { return m_TextMissionName.Get(); }
    const std::vector<Engine::Ref<Engine::UI::AlphaTween>>& Effects() const { return m_Effects; }

private:
    void SetSettings(Settings::MissionSettings* settings);
    void StartEffects();
    void StopEffects();

    std::string m_IconPractice;
    std::string m_IconEasy;
    std::string m_IconNormal;
    std::string m_IconHard;
    std::string m_IconFrenzia;
    Settings::MissionSettings* m_Settings = nullptr;
    Engine::Ref<Engine::UI::Image> m_Image;
    Engine::Ref<Localization::LocalizedText> m_TextDifficulty;
    Engine::Ref<Localization::LocalizedText> m_TextMissionName;
    Engine::Ref<Engine::SceneObject> m_WantedLayer;
    Engine::Ref<Engine::SceneObject> m_FooterPreview;
    std::vector<Engine::Ref<Engine::UI::AlphaTween>> m_Effects;
};

class RequiredMissionsView : public View
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnOpen() override;
    void OnBackButtonClicked();

    Gameplay::MapItem* Place() const;
    const std::vector<Engine::Ref<RequiredMissionListItem>>& Controls() const { return m_Controls; }
    void SetTemplate(RequiredMissionListItem* row) { m_Template.Set(row); }

private:
    void GenerateItem();
    /// The unfinished requirements of the place's first mission, in order.
    void ShowItems(Gameplay::MapItem* place);

    Engine::ObjectRef<RequiredMissionListItem> m_Template;
    int m_PreGenerateAmount = 3;
    Engine::Ref<Engine::UI::Button> m_ButtonBack;
    Engine::Ref<Engine::SceneObject> m_Container;
    Engine::Ref<Localization::LocalizedText> m_TextTitle;
    std::vector<Engine::Ref<RequiredMissionListItem>> m_Controls;
};

} // namespace Game::GUI
