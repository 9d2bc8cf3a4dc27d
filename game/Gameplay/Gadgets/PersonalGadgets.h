#pragma once
// Gadgets used on the player himself: the scanner tool's pulse (it runs the HUD compass while out),
// invisibility, the feigned death, the disguise and the two teleports.
#include <any>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "game/Gameplay/Gadgets/GadgetBase.h"
#include "game/Gameplay/Gadgets/ReusableGadget.h"
#include "game/Gameplay/Teleport/TeleportPoint.h"
#include "game/Settings/ItemSettings.h"

namespace Engine
{
class SceneObject;
}

namespace Game::Gameplay
{

class Player;
class TeleportManager;

/// One visual pulse up to the record's radius; stays out for the record's duration.
class GadgetScannerTool : public Gadget<Game::Settings::SimpleGadgetSettings>
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    bool IsResizing() const { return m_IsResizing; }
    float ScanRadius() const { return m_ScanRadius; }

protected:
    void OnSpawned(Engine::Vector3 position) override;
    void OnDespawned() override;
    void OnUpdate(float deltaTime) override;

private:
    void ScaleEffect(float scale);

    Engine::ObjectRef<Engine::SceneObject> m_ResizableEffect;
    float m_ScanSpeed = 50;
    bool m_IsResizing = false;
    float m_ScanRadius = 0;
};

/// The player unseen and unheard for the record's duration, with muffled steps and a wide view.
class GadgetInvisibility : public ReusableGadget
{
public:
    static constexpr float FOOTSTEP_PITCH = 0.1f;
    static constexpr float FOV = 90;
    static constexpr float FOV_SPEED = 180;

protected:
    void OnSpawned(Engine::Vector3 position) override;
    void OnDespawned() override;
};

/// A toggle: the player drops into a feigned death (death camera, invisible, only this gadget's button
/// left on the HUD) until switched off or until he respawns.
class FakeDeathSimpleGadget : public Gadget<Game::Settings::SimpleGadgetSettings>
{
public:
    void OnDestroyed() override;

protected:
    EItemActivationResult OnToggleOn() override;
    EItemActivationResult OnToggleOff() override;

private:
    void OnPlayerRespawned(Engine::Object* sender, const std::any& param);
    void Listen(bool on);

    bool m_Listening = false;
};

/// Only its attribute bonus while out.
class DisguiseSelfSimpleGadget : public Gadget<Game::Settings::SimpleGadgetSettings>
{
protected:
    const Game::Settings::SpriteRef& GetAttributeIcon() const override;
};

/// Sends the player through the teleport zone he stands in, else to a random safe teleport point.
class TeleportingGadget : public Gadget<Game::Settings::SimpleGadgetSettings>
{
public:
    /// The mission's manager is taken at initialisation; code that places teleports later sets it.
    void SetManager(TeleportManager* manager);

protected:
    void OnInitialize() override;
    void OnSpawned(Engine::Vector3 position) override;
    TeleportManager* Manager() const { return m_Manager.Get(); }
    Gameplay::Player* PlayerOwner() const;

private:
    Engine::Ref<TeleportManager> m_Manager;
};

/// Sends the player to a random teleport point of the listed kinds.
class TeleportToGadget : public TeleportingGadget
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    void SetTypes(std::vector<TeleportPoint::EType> types) { m_Types = std::move(types); }

protected:
    void OnSpawned(Engine::Vector3 position) override;

private:
    std::vector<TeleportPoint::EType> m_Types;
};

} // namespace Game::Gameplay
