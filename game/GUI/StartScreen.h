#pragma once
// The screen controller of the start scene: it keeps the frontend the start scene opens its dialogs on.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/GUI/BaseLogic/IScreenController.h"

namespace Engine
{
class AudioSource;
}

namespace Game::GUI
{

class StartScreen : public Engine::Component, public IScreenController
{
public:
    GUI::Frontend* Frontend() const { return m_Frontend.Get(); }
    Engine::AudioSource* Audio() const { return m_Audio.Get(); }

    void Initialize(GUI::Frontend* frontend) override;
    void Deinitialize() override {}

private:
    Engine::Ref<GUI::Frontend> m_Frontend;
    Engine::Ref<Engine::AudioSource> m_Audio;
};

} // namespace Game::GUI
