/*
 * Sells a reward through an offer dialog. A use has the subclass fill in an offer, then one
 * routine shows it, polls the dialog until it has a result and calls Grant only if the advert was
 * finished or the purchase made. AfterGrant then decides whether FinishOffer follows a frame
 * later. The subclasses supply these steps: one loads ammunition, one registers itself with the
 * buyer as a source of attribute modifiers, and one adds a life and switches itself off when lives
 * are full, until the player respawns.
 */
#include "game/Gameplay/InteractiveObjects/VendingMachineInteractiveObject.h"

#include <cmath>
#include <optional>

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphic.h"
#include "game/Agents/Player.h"
#include "game/Analytics/MissionStatistics.h"
#include "game/Components/ComponentInventory.h"
#include "game/Components/ComponentWeapons.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Views/OfferView.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Effects/EffectManager.h"
#include "game/Gameplay/Effects/GameplayEffect.h"
#include "game/Localization/LocalizationManager.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Misc/GameLog.h"
#include "game/RPG/AttributeManager.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/SettingsManager.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(VendingMachineInteractiveObject, "Game.Gameplay.VendingMachineInteractiveObject",
                 InteractiveObject);
NJ_REGISTER_TYPE(AmmoMachineInteractiveObject, "Game.Gameplay.AmmoMachineInteractiveObject",
                 VendingMachineInteractiveObject);
NJ_REGISTER_TYPE(BoostMachineInteractiveObject, "Game.Gameplay.BoostMachineInteractiveObject",
                 VendingMachineInteractiveObject);
NJ_REGISTER_TYPE(LivesMachineInteractiveObject, "Game.Gameplay.LivesMachineInteractiveObject",
                 VendingMachineInteractiveObject);

// ---- base ----

void VendingMachineInteractiveObject::Reflect(Engine::FieldVisitor& v)
{
    InteractiveObject::Reflect(v);
    NJ_FIELD(v, m_RequiredItemID);
    NJ_FIELD(v, m_ItemsRequired);
    NJ_FIELD(v, m_IsSupportingAds);
    NJ_FIELD(v, m_Effect);
    NJ_FIELD(v, m_EffectVisibleRange);
    NJ_FIELD(v, m_FinishedSound);
}

bool VendingMachineInteractiveObject::HasRequiredItems(Player* player) const
{
    if (!player) return false;
    ComponentInventory* inventory = player->Inventory();
    // A count equal to the requirement is enough, and a requirement of 0 passes for a player with
    // an inventory.
    return inventory && inventory->GetGameplayInventoryItemsCount(m_RequiredItemID) >= m_ItemsRequired;
}

void VendingMachineInteractiveObject::PlayFinishedSound() { PlayOneShot(m_FinishedSound); }

void VendingMachineInteractiveObject::OnUpdate(float dt)
{
    Engine::SceneObject* effect = m_Effect.Get();
    if (!effect) return;
    // The timer limits the distance and direction test to one per CHECK_TIME, so the effect may
    // follow the player's movement with that much delay.
    m_CheckTimer -= dt;
    if (m_CheckTimer > 0) return;
    m_CheckTimer = CHECK_TIME;
    ::Game::Gameplay::GameplayDirector* director = Director();
    Player* player = director ? director->GetPlayer() : nullptr;
    bool visible = false;
    if (player)
    {
        const Engine::Vector3 toMachine = Position() - player->GetTransform().Position();
        // Compares squares to save the root: a range of 5 is tested against 25. The dot product
        // then needs no normalizing, since only its sign matters; a machine exactly to the
        // player's side gives 0 and still counts as in view.
        visible = toMachine.SqrMagnitude() <= m_EffectVisibleRange * m_EffectVisibleRange &&
                  Engine::Vector3::Dot(player->GetTransform().Forward(), toMachine) >= 0;
    }
    // Without a player visible is still false, so the effect is switched off.
    effect->SetActive(visible);
}

void VendingMachineInteractiveObject::OnInteraction(Agent* agent)
{
    // One offer at a time: a second routine would poll the same dialog and grant twice.
    if (m_OfferRoutine.IsRunning()) return;
    Offer offer;
    // A subclass that cannot describe its offer returns false, and then neither a routine nor a
    // dialog is started.
    if (!MakeOffer(agent, offer)) return;
    // The agent goes in as a reference and the offer by value, because both must stay usable over
    // many frames after this call has returned.
    m_OfferRoutine = StartRoutine(OfferRoutine(Engine::Ref<Agent>(agent), std::move(offer)));
}

Engine::Routine VendingMachineInteractiveObject::OfferRoutine(Engine::Ref<Agent> agent, Offer offer)
{
    ::Game::Gameplay::GameplayDirector* director = Director();
    GUI::Frontend* frontend = director ? director->Frontend() : nullptr;
    GUI::OfferView* view = frontend ? frontend->Show<GUI::OfferView>() : nullptr;
    if (!view)
    {
        GameLog::Warning("VendingMachine " + GetSceneObject()->Name() + ": no offer view");
        co_return;
    }
    const Settings::GameSettings* settings = Settings::SettingsManager::GameSettings();
    // The conversion price comes from the game settings; without them the dialog is given no price
    // at all.
    view->Show(offer.Reason, offer.Icon, ItemNameTextID(), offer.Text,
               settings ? std::optional<Game::Utils::Price>(settings->PremiumCurrencysettings.AdToGemConversion)
                        : std::nullopt,
               false);
    Engine::Ref<GUI::OfferView> dialog(view);
    // Ends either on a result or when the dialog itself is destroyed, so the routine cannot poll a
    // view that is gone.
    while (dialog.Get() && dialog->Result() == GUI::OfferView::EResultType::Active)
        co_await Engine::NextFrame{};
    // A dialog that vanished counts as None, which falls under the test below and grants nothing.
    const GUI::OfferView::EResultType result =
        dialog.Get() ? dialog->Result() : GUI::OfferView::EResultType::None;
    // The result was read beforehand, so closing the view cannot lose it; the grant then waits one
    // more frame.
    if (GUI::OfferView* open = dialog.Get()) open->Close();
    co_await Engine::NextFrame{};
    if (result != GUI::OfferView::EResultType::FinishedAdd && result != GUI::OfferView::EResultType::FinishedBought)
        co_return;
    // Checked only now, since the agent may have been destroyed while the dialog was open.
    Agent* buyer = agent.Get();
    if (!buyer) co_return;
    Grant(buyer);
    if (AfterGrant())
    {
        // Leaves a frame between what AfterGrant started and FinishOffer, which may switch this
        // object off and with it the routine.
        co_await Engine::NextFrame{};
        FinishOffer();
    }
}

// ---- ammunition ----

void AmmoMachineInteractiveObject::Reflect(Engine::FieldVisitor& v)
{
    VendingMachineInteractiveObject::Reflect(v);
    NJ_FIELD(v, m_AmmoIDs);
}

void AmmoMachineInteractiveObject::OnInitialized()
{
    // Rebuilt from the identifiers each time, so initializing again does not double the records.
    // The list holds plain pointers to records obtained from the settings manager and does not own
    // them.
    m_AmmoSettings.clear();
    m_AmmoSettings.reserve(4);
    for (const std::string& id : m_AmmoIDs)
    {
        if (const auto* ammo = Settings::SettingsManager::GetSettings<Settings::AmmoSettings>(id))
            m_AmmoSettings.push_back(ammo);
        else
            GameLog::Warning("AmmoMachine " + GetSceneObject()->Name() + ": no ammunition record '" + id +
                             "'; skipped");
    }
}

bool AmmoMachineInteractiveObject::MakeOffer(Agent*, Offer& offer)
{
    offer.Reason = Marketing::ERewardedVideoReason::VendingMachineAmmo;
    offer.Icon = GetIcon().Path();
    offer.Text = Localization::LocalizationManager::GetText(AMMO_TEXT_ID);
    return true;
}

void AmmoMachineInteractiveObject::Grant(Agent* agent)
{
    if (ComponentWeapons* weapons = agent->WeaponComponent())
        for (const Settings::AmmoSettings* ammo : m_AmmoSettings)
            weapons->LoadAmmo(ammo);
    PlayFinishedSound();
    if (::Game::Gameplay::GameplayDirector* director = Director())
        ++director->MissionStatistics().VendingMachineAmmoUsed;
}

// ---- boost ----

void BoostMachineInteractiveObject::Reflect(Engine::FieldVisitor& v)
{
    VendingMachineInteractiveObject::Reflect(v);
    NJ_FIELD(v, BoosterID);
}

void BoostMachineInteractiveObject::OnInitialized()
{
    m_Settings = Settings::SettingsManager::GetSettings<Settings::BoosterSettings>(BoosterID);
    // A copy of the record's attributes, so that GetModifiers can give out writable pointers
    // without exposing the shared settings. An unknown booster leaves it empty, and MakeOffer then
    // declines.
    m_Entries = m_Settings ? m_Settings->Attributes() : std::vector<RPG::AttributeData>{};
}

void BoostMachineInteractiveObject::GetModifiers(std::vector<RPG::AttributeData*>& list)
{
    // Appends in reverse, so entries A, B, C arrive as C, B, A. The pointers lead into m_Entries,
    // which must not be resized or reassigned while a caller still uses them.
    for (auto it = m_Entries.rbegin(); it != m_Entries.rend(); ++it)
        list.push_back(&*it);
}

const Game::Settings::AttributeSettings* BoostMachineInteractiveObject::FirstAttribute() const
{
    // The first entry stands for the whole booster: it supplies the offer's icon, name and value
    // and picks the statistic, although GetModifiers hands out all entries.
    if (m_Entries.empty()) return nullptr;
    return Settings::SettingsManager::GetSettings<Settings::AttributeSettings>(m_Entries.front().AttributeID);
}

std::string BoostMachineInteractiveObject::OfferText(const std::string& attributeName, float value)
{
    // Rounds halves away from zero, so "Speed" with 12.5 becomes "SPEED +13%". The value is used
    // as a percentage already and is not multiplied by 100.
    const double rounded = std::round(static_cast<double>(value));
    return Engine::UI::Text::ToUpper(attributeName) + " +" + std::to_string(static_cast<long long>(rounded)) + "%";
}

bool BoostMachineInteractiveObject::MakeOffer(Agent*, Offer& offer)
{
    const Settings::AttributeSettings* attribute = FirstAttribute();
    if (!m_Settings || !attribute)
    {
        GameLog::Warning("BoostMachine " + GetSceneObject()->Name() + ": booster '" + BoosterID +
                         "' has no record or no attribute entry; no offer");
        return false;
    }
    switch (attribute->AttributeType)
    {
    case RPG::EAttributeType::MovementSpeed: offer.Reason = Marketing::ERewardedVideoReason::VendingMachineSpeed; break;
    case RPG::EAttributeType::Stealth: offer.Reason = Marketing::ERewardedVideoReason::VendingMachineStealth; break;
    // Other attributes can still be offered; they only go out with an unknown reason, and Grant
    // counts no statistic for them.
    default: offer.Reason = Marketing::ERewardedVideoReason::Unknown; break;
    }
    offer.Icon = attribute->Icon().Path();
    offer.Text = OfferText(Localization::LocalizationManager::GetText(attribute->NameID()), m_Entries.front().Value);
    return true;
}

void BoostMachineInteractiveObject::Grant(Agent* agent)
{
    if (RPG::AttributeManager* attributes = agent->Attributes())
    {
        // The manager is given this machine itself as the source, so each buyer is remembered for
        // OnDestroyed to unregister from.
        attributes->Register(this);
        m_Buyers.emplace_back(agent);
    }
    PlayFinishedSound();
    const Settings::AttributeSettings* attribute = FirstAttribute();
    ::Game::Gameplay::GameplayDirector* director = Director();
    if (!attribute || !director) return;
    if (attribute->AttributeType == RPG::EAttributeType::MovementSpeed)
        ++director->MissionStatistics().VendingMachineSpeedUsed;
    else if (attribute->AttributeType == RPG::EAttributeType::Stealth)
        ++director->MissionStatistics().VendingMachineStealthUsed;
}

void BoostMachineInteractiveObject::OnDestroyed()
{
    // The buyers can outlive the machine, and a manager still holding it would be left with a
    // dangling pointer. Buyers that are already gone are skipped, and the base is torn down last.
    for (const Engine::Ref<Agent>& buyer : m_Buyers)
        if (Agent* agent = buyer.Get())
            if (RPG::AttributeManager* attributes = agent->Attributes()) attributes->Unregister(this);
    m_Buyers.clear();
    VendingMachineInteractiveObject::OnDestroyed();
}

// ---- lives ----

void LivesMachineInteractiveObject::Reflect(Engine::FieldVisitor& v)
{
    VendingMachineInteractiveObject::Reflect(v);
    NJ_FIELD(v, m_DespawnEffect);
    NJ_FIELD(v, m_DespawnSound);
}

void LivesMachineInteractiveObject::OnInitialized()
{
    if (::Game::Gameplay::GameplayDirector* director = Director())
        if (EffectManager* effects = director->GetEffectManager())
            if (!m_DespawnEffect.IsEmpty()) effects->RegisterEffect(m_DespawnEffect);
    // The subscription has to outlast the object being switched off, because this message is what
    // switches the machine on again. OnDeinitialized is its counterpart and must name the same
    // method.
    Messages::Subscribe(MessageID::Player::Respawned, this, &LivesMachineInteractiveObject::OnPlayerRespawned);
}

void LivesMachineInteractiveObject::OnDeinitialized()
{
    Messages::Unsubscribe(MessageID::Player::Respawned, this, &LivesMachineInteractiveObject::OnPlayerRespawned);
}

bool LivesMachineInteractiveObject::OnCanInteract(Agent* agent)
{
    ::Game::Gameplay::GameplayDirector* director = Director();
    // Only the mission's own player may use it, and only with room for a life: with a maximum of
    // 3, a player with 2 lives is let in and one with 3 is not.
    return director && agent && agent == director->GetPlayer() && director->Lives() < director->MaxLives();
}

bool LivesMachineInteractiveObject::MakeOffer(Agent*, Offer& offer)
{
    offer.Reason = Marketing::ERewardedVideoReason::VendingMachineLife;
    offer.Icon = GetIcon().Path();
    offer.Text = Localization::LocalizationManager::GetText(LIFE_TEXT_ID);
    return true;
}

void LivesMachineInteractiveObject::Grant(Agent*)
{
    ::Game::Gameplay::GameplayDirector* director = Director();
    if (!director) return;
    director->AddLife();
    // Played through the director rather than on the machine, which may be switched off a frame
    // later.
    if (!FinishedSound().IsEmpty()) director->PlayAudio(FinishedSound().Shared());
    ++director->MissionStatistics().VendingMachineLifeUsed;
}

bool LivesMachineInteractiveObject::AfterGrant()
{
    ::Game::Gameplay::GameplayDirector* director = Director();
    // Read after Grant has added the life: going from 2 to 3 of 3 makes the machine vanish, while
    // going from 1 to 2 keeps it standing for another offer.
    if (!director || director->Lives() < director->MaxLives()) return false;
    Despawn();
    return true;
}

// Starts only the sound and the effect at the machine's position; the object stays active until
// FinishOffer, so the routine can still reach its last step.
void LivesMachineInteractiveObject::Despawn()
{
    ::Game::Gameplay::GameplayDirector* director = Director();
    if (!director) return;
    if (!m_DespawnSound.IsEmpty()) director->PlayAudio(m_DespawnSound.Shared());
    if (EffectManager* effects = director->GetEffectManager())
        if (GameplayEffect* effect = m_DespawnEffect.IsEmpty() ? nullptr : effects->GetEffect(m_DespawnEffect))
            effect->Activate(Position());
}

void LivesMachineInteractiveObject::FinishOffer() { GetSceneObject()->SetActive(false); }

void LivesMachineInteractiveObject::OnPlayerRespawned(Engine::Object*, const std::any&)
{
    // Runs on each respawn, whether or not the machine had despawned; if it is already active this
    // changes nothing.
    GetSceneObject()->SetActive(true);
}

} // namespace Game::Gameplay
