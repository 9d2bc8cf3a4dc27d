/*
 * Turns the unfinished requirements of a place's first mission into poster rows, reusing rows
 * between openings. Initialisation clones a small pool from the template. Each opening reads the
 * place from the view's context, collects the requirements, clones more rows if the pool is too
 * short, then shows as many rows as are needed and hides the rest. A row must be initialised
 * before it is shown or hidden, because that is when it finds its image, labels and tweens.
 */
#include "game/GUI/Views/RequiredMissionsView.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/serialization/SceneFile.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Tween.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/Localization/LocalizedText.h"
#include "game/Map/MapItem.h"
#include "game/Misc/GameLog.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/User/MissionsUserData.h"
#include "game/User/User.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(RequiredMissionListItem, "Game.GUI.RequiredMissionListItem", Engine::Component);
NJ_REGISTER_TYPE(RequiredMissionsView, "Game.GUI.RequiredMissionsView", View);

void RequiredMissionListItem::Reflect(Engine::FieldVisitor& v)
{
    // Fallback sprite paths by difficulty, used only for a mission that has no image of its own.
    NJ_FIELD(v, m_IconPractice);
    NJ_FIELD(v, m_IconEasy);
    NJ_FIELD(v, m_IconNormal);
    NJ_FIELD(v, m_IconHard);
    NJ_FIELD(v, m_IconFrenzia);
}

// Each part may be absent from the template, so later uses test the reference first.
void RequiredMissionListItem::Initialize()
{
    m_Image.Reset(BehaviourExtensions::GetComponentInChildren<Engine::UI::Image>(this, "Image", true));
    m_TextDifficulty.Reset(
        BehaviourExtensions::GetComponentInChildren<Localization::LocalizedText>(this, "TextDifficulty", true));
    m_FooterPreview.Reset(GetSceneObject()->FindDescendant("FooterPreview"));
    m_WantedLayer.Reset(GetSceneObject()->FindDescendant("WantedLayer"));
    // The name label is searched for inside the footer only, so a row without a footer has no name
    // label.
    if (Engine::SceneObject* footer = m_FooterPreview.Get())
        if (Engine::SceneObject* name = footer->FindDescendant("TextMissionName"))
            m_TextMissionName.Reset(name->GetComponent<Localization::LocalizedText>());
    // Emptied first so that a second call does not list the same tweens twice. The reserve of 2 is
    // only a capacity hint.
    m_Effects.clear();
    m_Effects.reserve(2);
    for (Engine::UI::AlphaTween* tween : GetSceneObject()->GetComponentsInChildren<Engine::UI::AlphaTween>(true))
        m_Effects.emplace_back(tween);
    // These two stay hidden only until the first Show. Hide leaves them on and switches off the
    // whole row instead.
    if (Engine::SceneObject* footer = m_FooterPreview.Get()) footer->SetActive(false);
    if (Engine::SceneObject* wanted = m_WantedLayer.Get()) wanted->SetActive(false);
}

// The tweens start last, once the texts and picture are set and the row and its layers are active.
// ShowItems passes only missions whose settings were found.
void RequiredMissionListItem::Show(Settings::MissionSettings* settings)
{
    if (Engine::SceneObject* footer = m_FooterPreview.Get()) footer->SetActive(true);
    SetSettings(settings);
    GetSceneObject()->SetActive(true);
    if (Engine::SceneObject* wanted = m_WantedLayer.Get()) wanted->SetActive(true);
    if (auto* name = m_TextMissionName.Get()) name->SetTextID(settings ? settings->NameID() : 0);
    StartEffects();
}

// Also called on a fresh row by GenerateItem, before its tweens have ever been started here.
void RequiredMissionListItem::Hide()
{
    StopEffects();
    m_Settings = nullptr;
    GetSceneObject()->SetActive(false);
}

void RequiredMissionListItem::SetSettings(Settings::MissionSettings* settings)
{
    m_Settings = settings;
    if (!settings) return;
    const Settings::GameSettings* game = Settings::SettingsManager::GameSettings();
    // Stays null without game settings or without a record for this difficulty; the label then
    // gets text ID 0.
    const Settings::DifficultySettings* difficulty = game ? game->GetDificultySettings(settings->Difficulty) : nullptr;
    if (auto* text = m_TextDifficulty.Get()) text->SetTextID(difficulty ? difficulty->LabelID : 0);
    Engine::UI::Image* image = m_Image.Get();
    if (!image) return;
    // The mission's own image wins, and the difficulty icons are then not consulted.
    if (!settings->Image().IsEmpty())
    {
        image->SetSprite(settings->Image().Path());
        return;
    }
    // The record's type decides, and without a record the mission's own value does: a Hard mission
    // with no record still gets m_IconHard. Easy and any unlisted value end in the default.
    switch (difficulty ? difficulty->Type : settings->Difficulty)
    {
    case Settings::EDifficulty::Practice: image->SetSprite(m_IconPractice); break;
    case Settings::EDifficulty::Normal: image->SetSprite(m_IconNormal); break;
    case Settings::EDifficulty::Hard: image->SetSprite(m_IconHard); break;
    case Settings::EDifficulty::Frenzia: image->SetSprite(m_IconFrenzia); break;
    default: image->SetSprite(m_IconEasy); break;
    }
}

void RequiredMissionListItem::StartEffects()
{
    for (const Engine::Ref<Engine::UI::AlphaTween>& tween : m_Effects)
        if (Engine::UI::AlphaTween* t = tween.Get())
        {
            // Rewinding first makes a reused row play from the beginning instead of going on from
            // where Stop left it.
            t->ResetToStart();
            t->Begin();
        }
}

void RequiredMissionListItem::StopEffects()
{
    for (const Engine::Ref<Engine::UI::AlphaTween>& tween : m_Effects)
        if (Engine::UI::AlphaTween* t = tween.Get()) t->Stop();
}

void RequiredMissionsView::Reflect(Engine::FieldVisitor& v)
{
    NJ_FIELD(v, m_Template);
    NJ_FIELD(v, m_PreGenerateAmount);
}

void RequiredMissionsView::OnInitialize()
{
    View::OnInitialize();
    m_ButtonBack.Reset(BehaviourExtensions::GetComponentInChildren<Engine::UI::Button>(this, "ButtonBack", true));
    m_Container.Reset(GetSceneObject()->FindDescendant("Container"));
    m_TextTitle.Reset(BehaviourExtensions::GetComponentInChildren<Localization::LocalizedText>(this, "TextTitle", true));
    if (auto* b = m_ButtonBack.Get()) b->OnClick().AddListener(this, &RequiredMissionsView::OnBackButtonClicked);
    m_Controls.reserve(4);
    // GenerateItem reports failure only by leaving the list as it was, so an unchanged size ends
    // the loop; without that test a missing template would spin forever. An amount of 3 gives
    // Mission0 to Mission2, and 0 or less gives no rows yet.
    while (static_cast<int>(m_Controls.size()) < m_PreGenerateAmount)
    {
        const size_t before = m_Controls.size();
        GenerateItem();
        if (m_Controls.size() == before) break;
    }
}

void RequiredMissionsView::OnDeinitialize()
{
    if (auto* b = m_ButtonBack.Get()) b->OnClick().RemoveListener(this, &RequiredMissionsView::OnBackButtonClicked);
}

// Appends one hidden, initialised row, or nothing if the template, the clone or its row component
// is missing. Callers compare the list size to tell which.
void RequiredMissionsView::GenerateItem()
{
    RequiredMissionListItem* source = m_Template.Get();
    if (!source)
    {
        GameLog::Error("RequiredMissionsView: no row template");
        return;
    }
    Engine::SceneObject* parent = m_Container ? m_Container.Get() : GetSceneObject();
    Engine::SceneObject* copy = Engine::Templates::Clone(*source->GetSceneObject(), parent);
    RequiredMissionListItem* row = copy ? copy->GetComponent<RequiredMissionListItem>() : nullptr;
    if (!row) return;
    // The size before the append serves as the index, so names match positions in m_Controls.
    copy->SetName("Mission" + std::to_string(m_Controls.size()));
    // Initialize has to come before Hide, which stops the tweens that Initialize collects.
    row->Initialize();
    row->Hide();
    m_Controls.emplace_back(row);
}

// The pointer form of any_cast gives null on a type mismatch instead of throwing. The match is
// exact, so whoever opens the view must store a Gameplay::MapItem*, not a pointer to a derived
// class.
Gameplay::MapItem* RequiredMissionsView::Place() const
{
    if (auto* const* place = std::any_cast<Gameplay::MapItem*>(&Context())) return *place;
    return nullptr;
}

void RequiredMissionsView::OnOpen()
{
    View::OnOpen();
    Gameplay::MapItem* place = Place();
    if (auto* title = m_TextTitle.Get(); title && place && place->Settings()) title->SetTextID(place->Settings()->NameID());
    ShowItems(place);
}

// With five requirements of which one is finished, four rows are needed, so a pool of three grows
// by one. If a later opening needs two, rows 0 and 1 are shown and rows 2 and 3 are hidden.
void RequiredMissionsView::ShowItems(Gameplay::MapItem* place)
{
    std::vector<Settings::MissionSettings*> required;
    const GUI::Frontend* frontend = Frontend();
    // The place's user is a fallback for a missing frontend only; a frontend without a user gives
    // null. With no user nothing is collected and all rows end up hidden.
    const User::User* user = frontend ? frontend->User() : place ? place->UserInfo() : nullptr;
    // The emptiness test guards front(), which is undefined on an empty list.
    if (place && user && !place->Missions().empty())
        for (const std::string& id : place->Missions().front().MissionData.RequiredMissions)
        {
            if (user->Missions().IsMissionFinished(id)) continue;
            // An unknown id is logged and skipped, so it leaves no blank row between the others.
            if (auto* settings = Settings::SettingsManager::GetSettings<Settings::MissionSettings>(id))
                required.push_back(settings);
            else
                GameLog::Error("RequiredMissionsView: no mission settings '" + id + "'");
        }
    // Same stop rule as in OnInitialize. If cloning fails, the requirements beyond the pool are
    // simply not shown.
    while (m_Controls.size() < required.size())
    {
        const size_t before = m_Controls.size();
        GenerateItem();
        if (m_Controls.size() == before) break;
    }
    // Every row is visited, not just the needed ones, so posters left from an earlier opening
    // disappear.
    for (size_t i = 0; i < m_Controls.size(); ++i)
        if (RequiredMissionListItem* row = m_Controls[i].Get())
        {
            if (i < required.size()) row->Show(required[i]);
            else row->Hide();
        }
}

void RequiredMissionsView::OnBackButtonClicked()
{
    if (GUI::Frontend* frontend = Frontend()) frontend->PlayClickSound();
    Close();
}

} // namespace Game::GUI
