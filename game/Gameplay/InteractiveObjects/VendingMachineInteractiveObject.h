#pragma once
// Vending machines sell help during a mission through the offer dialog, which pauses the game: the
// player pays by watching a rewarded video or with gems, or cancels. The base carries the glow that
// lights up while the player is near and facing the machine, and the offer routine; the kinds fill in
// the offer and the goods.
#include <any>
#include <string>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/core/Routine.h"
#include "game/Gameplay/InteractiveObjects/InteractiveObject.h"
#include "game/Marketing/AdsTypes.h"
#include "game/RPG/IAttributeModifier.h"

namespace Game::Settings
{
class AmmoSettings;
class AttributeSettings;
class BoosterSettings;
} // namespace Game::Settings

namespace Game::Gameplay
{

class VendingMachineInteractiveObject : public InteractiveObject
{
public:
    /// Seconds between two glow tests.
    static constexpr float CHECK_TIME = 0.34f;
    /// Text of the offer's price line (ammunition) and of the lives offer.
    static constexpr int AMMO_TEXT_ID = 1106;
    static constexpr int LIFE_TEXT_ID = 8001;

    void Reflect(Engine::FieldVisitor& v) override;

    const std::string& RequiredItemID() const { return m_RequiredItemID; }
    int ItemsRequired() const { return m_ItemsRequired; }
    /// Whether the player's mission inventory holds enough of the required item; false without a player.
    bool HasRequiredItems(Player* player) const;
    void PlayFinishedSound();
    /// An offer of this machine is open or being closed.
    bool IsOfferRunning() const { return m_OfferRoutine.IsRunning(); }
    Engine::SceneObject* Effect() const { return m_Effect.Get(); }
    void SetEffect(Engine::SceneObject* effect) { m_Effect.Set(effect); }

protected:
    /// What the offer dialog shows.
    struct Offer
    {
        Marketing::ERewardedVideoReason Reason = Marketing::ERewardedVideoReason::Unknown;
        std::string Icon;
        std::string Text;
    };

    void OnUpdate(float dt) override;
    void OnInteraction(Agent* agent) override;
    const Game::Settings::AudioClipRef& FinishedSound() const { return m_FinishedSound; }

    /// The kind's offer for this agent; false opens none.
    virtual bool MakeOffer(Agent* agent, Offer& offer) = 0;
    /// The goods, the sound and the statistic, after a finished payment.
    virtual void Grant(Agent* agent) = 0;
    /// After the grant, once the dialog is closed; the routine waits a frame when it returns true.
    virtual bool AfterGrant() { return false; }
    /// The last step of the routine, a frame after AfterGrant asked for it.
    virtual void FinishOffer() {}

private:
    Engine::Routine OfferRoutine(Engine::Ref<Agent> agent, Offer offer);

    std::string m_RequiredItemID;
    int m_ItemsRequired = 0;
    bool m_IsSupportingAds = false;
    Engine::ObjectRef<Engine::SceneObject> m_Effect;
    float m_EffectVisibleRange = 20;
    Game::Settings::AudioClipRef m_FinishedSound;
    float m_CheckTimer = 0;
    Engine::RoutineHandle m_OfferRoutine;
};

/// Loads every listed ammunition into the buyer's weapons.
class AmmoMachineInteractiveObject : public VendingMachineInteractiveObject
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    const std::vector<const Game::Settings::AmmoSettings*>& AmmoSettings() const { return m_AmmoSettings; }

protected:
    void OnInitialized() override;
    bool MakeOffer(Agent* agent, Offer& offer) override;
    void Grant(Agent* agent) override;

private:
    std::vector<std::string> m_AmmoIDs;
    std::vector<const Game::Settings::AmmoSettings*> m_AmmoSettings;
};

/// Registers itself as an attribute modifier on the buyer: the booster's attribute entries.
class BoostMachineInteractiveObject : public VendingMachineInteractiveObject, public RPG::IAttributeModifier
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    const Game::Settings::BoosterSettings* Settings() const { return m_Settings; }

    // ---- IAttributeModifier ----
    const Game::Settings::SpriteRef& Icon() const override { return GetIcon(); }
    /// The booster's entries, from the last to the first.
    void GetModifiers(std::vector<RPG::AttributeData*>& list) override;

    /// Its entries leave every buyer still holding them: they live in the machine.
    void OnDestroyed() override;

    /// "{0} +{1:0}%": the attribute's name in capitals, the value rounded half away from zero.
    static std::string OfferText(const std::string& attributeName, float value);

protected:
    void OnInitialized() override;
    bool MakeOffer(Agent* agent, Offer& offer) override;
    void Grant(Agent* agent) override;

private:
    const Game::Settings::AttributeSettings* FirstAttribute() const;

    std::string BoosterID;
    const Game::Settings::BoosterSettings* m_Settings = nullptr;
    std::vector<RPG::AttributeData> m_Entries;
    std::vector<Engine::Ref<Agent>> m_Buyers;
};

/// Sells one life while the mission's lives are below the maximum; gone at full lives until the
/// player's next respawn.
class LivesMachineInteractiveObject : public VendingMachineInteractiveObject
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    void Despawn();

protected:
    void OnInitialized() override;
    void OnDeinitialized() override;
    bool OnCanInteract(Agent* agent) override;
    bool MakeOffer(Agent* agent, Offer& offer) override;
    void Grant(Agent* agent) override;
    bool AfterGrant() override;
    void FinishOffer() override;

private:
    void OnPlayerRespawned(Engine::Object* sender, const std::any& param);

    Engine::AssetRef<Engine::SceneTemplate> m_DespawnEffect;
    Game::Settings::AudioClipRef m_DespawnSound;
};

} // namespace Game::Gameplay
