/*
 * Looks up the dialog's parts and hooks up its buttons in OnInitialize, then fills them from the
 * context in OnOpen. Fill takes the two missions and the price from that context and the balance
 * from the frontend's user. It runs only on opening, so the prices and the button state are those
 * of that moment. The play and unlock handlers close the dialog and hand the chosen mission back
 * to the context; nothing is deducted from the inventory here.
 */
#include "game/GUI/Views/UnlockMissionView.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Tween.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Controls/ResourcesControl.h"
#include "game/GUI/Views/IUnlockMissionContext.h"
#include "game/Localization/LocalizedText.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/User/InventoryUserData.h"
#include "game/User/User.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(UnlockMissionView, "Game.GUI.UnlockMissionView", View);

namespace
{
template <class T> T* Named(const Engine::Component* from, std::string_view name)
{
    return BehaviourExtensions::GetComponentInChildren<T>(from, name, true);
}

// The text ID of a difficulty's label, or 0 when the game settings or the entry for that
// difficulty are not there.
int LabelOf(Settings::EDifficulty difficulty)
{
    const Settings::GameSettings* game = Settings::SettingsManager::GameSettings();
    const Settings::DifficultySettings* settings = game ? game->GetDificultySettings(difficulty) : nullptr;
    return settings ? settings->LabelID : 0;
}
} // namespace

void UnlockMissionView::Reflect(Engine::FieldVisitor& v)
{
    NJ_FIELD(v, m_ImageEasy);
    NJ_FIELD(v, m_ImageNormal);
    NJ_FIELD(v, m_ImageHard);
    NJ_FIELD(v, m_ImageFrenzia);
}

void UnlockMissionView::OnInitialize()
{
    View::OnInitialize();
    m_ButtonPlay.Reset(Named<Engine::UI::Button>(this, "ButtonPlay"));
    m_ImagePlay.Reset(Named<Engine::UI::Image>(this, "ImagePlay"));
    m_TextPlay.Reset(Named<Localization::LocalizedText>(this, "TextDifficultyPlay"));
    m_ButtonUnlock.Reset(Named<Engine::UI::Button>(this, "ButtonUnlock"));
    m_ImageUnlock.Reset(Named<Engine::UI::Image>(this, "ImageUnlock"));
    m_ButtonClose.Reset(Named<Engine::UI::Button>(this, "ButtonClose"));
    // Emptied first so that a repeated initialisation does not list the same tweens twice.
    m_ButtonAnims.clear();
    if (Engine::UI::Button* unlock = m_ButtonUnlock.Get())
    {
        for (Engine::UI::Tween* tween : unlock->GetSceneObject()->GetComponentsInChildren<Engine::UI::Tween>(true))
            m_ButtonAnims.emplace_back(tween);
        // Searched under the unlock button only, which makes this the control that shows the
        // price.
        m_UnlockResourcesControl.Reset(unlock->GetComponentInChildren<ResourcesControl>(true));
    }
    // Searched from the whole view, so this can turn out to be the very control found under the
    // unlock button. The comparisons here and in Fill cover that case: the shared control is
    // initialised once and keeps showing the price instead of being overwritten with the balance.
    m_GemsResourcesControl.Reset(GetComponentInChildren<ResourcesControl>(true));
    if (ResourcesControl* c = m_UnlockResourcesControl.Get()) c->Initialize();
    if (ResourcesControl* c = m_GemsResourcesControl.Get(); c && c != m_UnlockResourcesControl.Get()) c->Initialize();
    if (auto* b = m_ButtonPlay.Get()) b->OnClick().AddListener(this, &UnlockMissionView::OnButtonPlayClicked);
    if (auto* b = m_ButtonUnlock.Get()) b->OnClick().AddListener(this, &UnlockMissionView::OnButtonUnlockClicked);
    if (auto* b = m_ButtonClose.Get()) b->OnClick().AddListener(this, &UnlockMissionView::OnCloseClicked);
}

void UnlockMissionView::OnDeinitialize()
{
    if (auto* b = m_ButtonPlay.Get()) b->OnClick().RemoveListener(this, &UnlockMissionView::OnButtonPlayClicked);
    if (auto* b = m_ButtonUnlock.Get()) b->OnClick().RemoveListener(this, &UnlockMissionView::OnButtonUnlockClicked);
    if (auto* b = m_ButtonClose.Get()) b->OnClick().RemoveListener(this, &UnlockMissionView::OnCloseClicked);
}

void UnlockMissionView::OnOpen()
{
    View::OnOpen();
    // any_cast matches the exact stored type, so the opener has to box an IUnlockMissionContext*.
    // A pointer to a class derived from it does not match and leaves the context null.
    auto* const* context = std::any_cast<IUnlockMissionContext*>(&Context());
    // The view does not own the context, which must stay alive until the dialog has been answered,
    // because the click handlers call into it.
    m_ContextData = context ? *context : nullptr;
    Fill();
}

const std::string& UnlockMissionView::GetImage(Settings::EDifficulty difficulty) const
{
    switch (difficulty)
    {
    case Settings::EDifficulty::Normal: return m_ImageNormal;
    case Settings::EDifficulty::Hard: return m_ImageHard;
    case Settings::EDifficulty::Frenzia: return m_ImageFrenzia;
    default: return m_ImageEasy;
    }
}

void UnlockMissionView::Fill()
{
    const IUnlockMissionContext* context = m_ContextData;
    // Without a context the controls keep whatever they showed before.
    if (!context) return;
    if (const Settings::MissionSettings* play = context->MissionToPlay())
    {
        if (auto* image = m_ImagePlay.Get()) image->SetSprite(GetImage(play->Difficulty));
        if (auto* text = m_TextPlay.Get()) text->SetTextID(LabelOf(play->Difficulty));
    }
    // The mission to unlock gets only a picture; the difficulty label belongs to the mission to
    // play.
    if (const Settings::MissionSettings* unlock = context->MissionToUnlock())
        if (auto* image = m_ImageUnlock.Get()) image->SetSprite(GetImage(unlock->Difficulty));

    const Game::Utils::Price price = context->UnlockPrice();
    const GUI::Frontend* frontend = Frontend();
    const User::User* user = frontend ? frontend->User() : nullptr;
    // An empty price, or an amount of zero or below, counts as free and needs no user at all. An
    // amount of -5, for example, is shown as 0 and leaves the unlock button enabled.
    const bool free = Game::Utils::PriceExtensions::IsEmpty(price) || price.Amount <= 0;
    // A real price needs both a user and an inventory that can cover it. With a price of 50 and
    // CanPay refusing, the control shows 50 marked critical, the button is not interactable and
    // its tweens are stopped. A missing user gives the same result.
    const bool canPay = free || (user && user->Inventory().CanPay(price));
    auto* resource = Settings::SettingsManager::GetSettings<Settings::ResourceSettings>(price.ResourceID);
    if (ResourcesControl* c = m_UnlockResourcesControl.Get())
    {
        c->SetSettings(resource);
        c->SetAmount(free ? 0 : price.Amount);
        c->SetIsCritical(!canPay);
    }
    if (ResourcesControl* c = m_GemsResourcesControl.Get(); c && c != m_UnlockResourcesControl.Get())
    {
        c->SetSettings(resource);
        // The balance is read for the price's own resource, so both controls show the same
        // currency; without a user it is 0.
        c->SetAmount(user ? user->Inventory().GetAmount(price.ResourceID) : 0);
    }
    if (Engine::UI::Button* unlock = m_ButtonUnlock.Get()) unlock->SetInteractable(canPay);
    for (const Engine::Ref<Engine::UI::Tween>& tween : m_ButtonAnims)
        if (Engine::UI::Tween* t = tween.Get())
        {
            if (canPay) t->Begin();
            else t->Stop();
        }
}

void UnlockMissionView::OnCloseClicked()
{
    if (GUI::Frontend* frontend = Frontend()) frontend->PlayClickSound();
    Close();
}

void UnlockMissionView::OnButtonPlayClicked()
{
    if (GUI::Frontend* frontend = Frontend()) frontend->PlayClickSound();
    // Taken before Close, so that what follows works from this local and not from the view's
    // members. The dialog is thus closed before the context starts the mission, and without a
    // context the click only closes it.
    IUnlockMissionContext* context = m_ContextData;
    Close();
    if (context) context->PlayMission(context->MissionToPlay());
}

void UnlockMissionView::OnButtonUnlockClicked()
{
    if (GUI::Frontend* frontend = Frontend()) frontend->PlayClickSound();
    // Same order as in OnButtonPlayClicked: keep the context, close, then let the context carry
    // out the purchase.
    IUnlockMissionContext* context = m_ContextData;
    Close();
    if (context) context->BuyMissionUnlock(context->MissionToUnlock());
}

} // namespace Game::GUI
