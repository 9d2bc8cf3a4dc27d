#pragma once
// An on/off mark of two images: "ImageOn" shows exactly when on, "ImageOff" exactly when off. Used for
// a finished mission, a found loot item and a result view's trophies.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine
{
class SceneObject;
class FieldVisitor;
} // namespace Engine

namespace Game::GUI
{

class SimpleToggleItem : public Engine::Component
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    bool IsOn() const { return m_IsOn; }
    void SetIsOn(bool isOn);

    bool IsOnDefault() const { return m_IsOnDefault; }
    void SetIsOnDefault(bool isOn) { m_IsOnDefault = isOn; }

protected:
    /// Finds the two images and shows the default, unless a caller already set a state.
    void Awake() override;

private:
    void FindImages();
    void Apply();

    bool m_IsOnDefault = false;
    Engine::Ref<Engine::SceneObject> m_ImageOn;
    Engine::Ref<Engine::SceneObject> m_ImageOff;
    bool m_IsOn = false;
    bool m_Found = false;
    // A state set while the object was still inactive must survive its first activation.
    bool m_StateSet = false;
};

} // namespace Game::GUI
