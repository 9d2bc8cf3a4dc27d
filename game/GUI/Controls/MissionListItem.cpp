/*
 * Fills and paints one mission row and turns its button clicks into callbacks. Initialize looks up
 * the parts by name, saves the original colours and attaches the listeners; Show then runs SetData
 * for texts and picture, and SetLockedState for colours, buttons and lock marks. SetLockedState
 * reads the m_Settings that SetData stores, so that order matters. Parts that are not found are
 * skipped, so a row layout may lack some of them.
 */
#include "game/GUI/Controls/MissionListItem.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/Localization/LocalizationManager.h"
#include "game/Localization/LocalizedText.h"
#include "game/Map/MapItem.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/Utils/Format.h"
#include "game/Utils/NumericUtils.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(MissionListItem, "Game.GUI.MissionListItem", Engine::Component);

namespace
{
template <class T> T* Named(const Engine::Component* from, std::string_view name)
{
    return BehaviourExtensions::GetComponentInChildren<T>(from, name, true);
}

Engine::SceneObject* NamedObject(const Engine::Component* from, std::string_view name)
{
    // A null start gives null, which lets lookups below an absent part fall through quietly.
    return from ? from->GetSceneObject()->FindDescendant(name) : nullptr;
}

void SetVisible(const Engine::Component* c, bool visible)
{
    if (c) c->GetSceneObject()->SetActive(visible);
}

void SetColor(Engine::UI::Graphic* g, const Engine::Color& c)
{
    if (g) g->SetColor(c);
}

/// The group on a button's object; its alpha and clickability stand for the button's.
void SetGroup(const Engine::UI::Button* button, bool available)
{
    if (!button) return;
    // A button without a CanvasGroup is left as it is. With one, an unavailable button is drawn at
    // half opacity and does not take input.
    if (auto* group = button->GetComponent<Engine::UI::CanvasGroup>())
    {
        group->SetAlpha(available ? 1.0f : 0.5f);
        group->SetInteractable(available);
    }
}
} // namespace

void MissionListItem::Reflect(Engine::FieldVisitor& v)
{
    NJ_FIELD(v, m_IconPractice);
    NJ_FIELD(v, m_IconEasy);
    NJ_FIELD(v, m_IconNormal);
    NJ_FIELD(v, m_IconHard);
    NJ_FIELD(v, m_IconFrenzia);
    NJ_FIELD(v, m_UnlockedColor);
    NJ_FIELD(v, m_LockedColor);
}

void MissionListItem::Initialize(StartCallback start, UnlockCallback unlockRequest)
{
    // The two containers come first because the play, practice and unlock buttons, the difficulty
    // text and the padlock are searched only beneath them.
    m_PanelPlay.Reset(NamedObject(this, "PanelUnlocked"));
    m_LockedLayer.Reset(NamedObject(this, "LockedLayer"));
    Engine::SceneObject* panel = m_PanelPlay.Get();
    Engine::SceneObject* locked = m_LockedLayer.Get();
    auto under = [](Engine::SceneObject* parent, std::string_view name) -> Engine::SceneObject*
    { return parent ? parent->FindDescendant(name) : nullptr; };
    if (Engine::SceneObject* o = under(panel, "TextDifficulty"))
        m_TextDifficulty.Reset(o->GetComponent<Localization::LocalizedText>());
    if (Engine::SceneObject* o = under(panel, "ButtonPlay")) m_ButtonPlay.Reset(o->GetComponent<Engine::UI::Button>());
    if (Engine::SceneObject* o = under(panel, "ButtonPractice"))
        m_ButtonPractice.Reset(o->GetComponent<Engine::UI::Button>());
    if (Engine::SceneObject* o = under(locked, "ImageLocked")) m_ImageLocked.Reset(o->GetComponent<Engine::UI::Image>());
    if (Engine::SceneObject* o = under(locked, "ButtonUnlock")) m_ButtonUnlock.Reset(o->GetComponent<Engine::UI::Button>());
    m_TextMapSizeValue.Reset(Named<Localization::LocalizedText>(this, "TextMapSizeValue"));
    m_TextRewardAmount.Reset(Named<Engine::UI::Text>(this, "TextRewardAmount"));
    m_Image.Reset(Named<Engine::UI::Image>(this, "Image"));
    m_ImageNew.Reset(Named<Engine::UI::Image>(this, "ImageNew"));
    // This is the image on the play button's own object; m_ImagePlay is a separate image named
    // below it.
    m_ButtonImage.Reset(m_ButtonPlay ? m_ButtonPlay->GetComponent<Engine::UI::Image>() : nullptr);
    m_ImageShine.Reset(Named<Engine::UI::Image>(this, "ImageShine"));
    m_ImagePlay.Reset(Named<Engine::UI::Image>(m_ButtonPlay.Get(), "ImagePlay"));
    m_ImageArrow.Reset(Named<Engine::UI::Image>(this, "ImageArrow"));
    m_ImageUnfinished.Reset(Named<Engine::UI::Image>(this, "ImageUnfinished"));
    // Both colours must be read before the SetLockedState call further down, which paints these
    // parts with the locked colour. Read later, they would bring back the locked colour on an
    // unlocked row.
    if (Engine::UI::Image* shine = m_ImageShine.Get()) m_ColorShine = shine->GetColor();
    if (Engine::UI::Text* reward = m_TextRewardAmount.Get()) m_ColorReward = reward->GetColor();
    m_Start = std::move(start);
    m_UnlockRequest = std::move(unlockRequest);
    // Null info counts as locked, so the row starts out with its buttons unavailable until Show
    // supplies a mission.
    SetLockedState(nullptr, false);
    if (auto* b = m_ButtonPlay.Get()) b->OnClick().AddListener(this, &MissionListItem::OnButtonPlayClicked);
    if (auto* b = m_ButtonPractice.Get()) b->OnClick().AddListener(this, &MissionListItem::OnButtonPracticeClicked);
    if (auto* b = m_ButtonUnlock.Get()) b->OnClick().AddListener(this, &MissionListItem::OnButtonUnlockClicked);
}

void MissionListItem::Deinitialize()
{
    // Only the row's own listeners are removed; others on the same buttons stay.
    if (auto* b = m_ButtonPlay.Get()) b->OnClick().RemoveListener(this, &MissionListItem::OnButtonPlayClicked);
    if (auto* b = m_ButtonPractice.Get()) b->OnClick().RemoveListener(this, &MissionListItem::OnButtonPracticeClicked);
    if (auto* b = m_ButtonUnlock.Get()) b->OnClick().RemoveListener(this, &MissionListItem::OnButtonUnlockClicked);
}

void MissionListItem::OnButtonPlayClicked()
{
    // The callback is copied before the call, so it stays alive if it replaces m_Start or destroys
    // the row. The flag tells a practice start (true) from a normal one (false).
    if (StartCallback start = m_Start) start(this, false);
}

void MissionListItem::OnButtonPracticeClicked()
{
    if (StartCallback start = m_Start) start(this, true);
}

void MissionListItem::OnButtonUnlockClicked()
{
    if (UnlockCallback unlock = m_UnlockRequest) unlock(this);
}

void MissionListItem::Show(Gameplay::MissionInfo* info, bool offerUnlock, int rewardMultiplier)
{
    // SetData goes first because SetLockedState takes the practice mode from the settings it
    // stores.
    SetData(info, rewardMultiplier);
    GetSceneObject()->SetActive(true);
    // The unfinished mark is only for missions that can be played: a locked mission does not get
    // it, even though it is not finished either.
    SetVisible(m_ImageUnfinished.Get(), info && !info->IsFinished && !info->IsLocked);
    SetLockedState(info, offerUnlock);
}

void MissionListItem::Hide()
{
    // Cleared before SetLockedState, which then treats the row as having no mission. m_MissionInfo
    // is left as it was.
    m_Settings = nullptr;
    GetSceneObject()->SetActive(false);
    SetLockedState(nullptr, false);
}

void MissionListItem::SetData(Gameplay::MissionInfo* info, int rewardMultiplier)
{
    m_MissionInfo = info;
    m_Settings = info ? info->Settings : nullptr;
    const Settings::MissionSettings* mission = m_Settings;
    // Without settings the texts and picture keep their previous contents; only the stored
    // pointers change.
    if (!mission) return;
    const Settings::GameSettings* game = Settings::SettingsManager::GameSettings();
    const Settings::DifficultySettings* difficulty = game ? game->GetDificultySettings(mission->Difficulty) : nullptr;
    // Without a difficulty record the label is set to text ID 0.
    if (auto* text = m_TextDifficulty.Get()) text->SetTextID(difficulty ? difficulty->LabelID : 0);
    if (auto* text = m_TextMapSizeValue.Get())
        text->SetTextID(Localization::LocalizationManager::GetEnumTextID(mission->MapSize));
    if (auto* text = m_TextRewardAmount.Get())
    {
        std::string reward = Utils::Format("{0}+", Utils::NumericUtils::ToPriceText(mission->LootPrice.Min, "."));
        // The multiplier is only written behind the minimum reward, not multiplied in: 2 adds
        // "(x2)" after the plus sign, while 1 or less adds nothing.
        if (rewardMultiplier > 1) reward = Utils::Format("{0}  (x{1})", reward, rewardMultiplier);
        text->SetString(reward);
    }
    if (auto* image = m_Image.Get())
    {
        // The mission's own picture wins. Otherwise the difficulty picks an icon, by the record's
        // Type when there is a record and by the mission's own value when not.
        if (!mission->Image().IsEmpty()) image->SetSprite(mission->Image().Path());
        else
            switch (difficulty ? difficulty->Type : mission->Difficulty)
            {
            case Settings::EDifficulty::Practice: image->SetSprite(m_IconPractice); break;
            case Settings::EDifficulty::Normal: image->SetSprite(m_IconNormal); break;
            case Settings::EDifficulty::Hard: image->SetSprite(m_IconHard); break;
            case Settings::EDifficulty::Frenzia: image->SetSprite(m_IconFrenzia); break;
            // Easy has no case of its own; it shares this icon with every value not listed above.
            default: image->SetSprite(m_IconEasy); break;
            }
    }
}

void MissionListItem::SetLockedState(const Gameplay::MissionInfo* info, bool offerUnlock)
{
    const bool locked = !info || info->IsLocked;
    if (Engine::SceneObject* layer = m_LockedLayer.Get()) layer->SetActive(locked);
    SetGroup(m_ButtonPlay.Get(), !locked);
    const Settings::MissionSettings* mission = m_Settings;
    // Practice needs an unlocked mission that has the mode.
    SetGroup(m_ButtonPractice.Get(), !locked && mission && mission->HasPracticeMode);
    // The button disappears only when a mission is known to lack practice mode. With no mission it
    // stays visible but unavailable.
    SetVisible(m_ButtonPractice.Get(), !mission || mission->HasPracticeMode);
    if (locked)
    {
        SetColor(m_ButtonImage.Get(), m_LockedColor);
        SetColor(m_ImagePlay.Get(), m_LockedColor);
        SetColor(m_ImageShine.Get(), m_LockedColor);
        SetColor(m_TextRewardAmount.Get(), m_LockedColor);
        SetColor(m_TextDifficulty.Get(), m_LockedColor);
    }
    else
    {
        // The play image and difficulty text return to plain white, while the shine and reward
        // return to the colours saved in Initialize.
        SetColor(m_ButtonImage.Get(), m_UnlockedColor);
        SetColor(m_ImagePlay.Get(), Engine::Color::White());
        SetColor(m_ImageShine.Get(), m_ColorShine);
        SetColor(m_TextRewardAmount.Get(), m_ColorReward);
        SetColor(m_TextDifficulty.Get(), Engine::Color::White());
    }
    // The locked colour is used only when the mission is locked and no unlock is offered. Offering
    // the unlock turns the arrow white, as on an unlocked row.
    const Engine::Color padlock = locked && !offerUnlock ? m_LockedColor : Engine::Color::White();
    SetColor(m_ImageLocked.Get(), padlock);
    SetColor(m_ImageArrow.Get(), padlock);
    // The row with index 0 has no arrow, nor does a row without info.
    SetVisible(m_ImageArrow.Get(), info && info->Index > 0);
    // Padlock and unlock button exclude each other: a locked row shows the padlock without an
    // offer and the button with one, and an unlocked row shows neither.
    SetVisible(m_ImageLocked.Get(), locked && !offerUnlock);
    SetVisible(m_ButtonUnlock.Get(), locked && offerUnlock);
}

} // namespace Game::GUI
