#pragma once
// A lift door that only drives two animator flags: a use raises "open", a refused use raises "refuse";
// its animations' events play the window and door sounds on the object's own audio source.
#include "game/Gameplay/InteractiveObjects/AnimatedInteractiveObject.h"

namespace Game::Gameplay
{

class VIPShaftDoorsInteractiObject : public AnimatedInteractiveObject
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    /// Animation events.
    void OnWindowOpen();
    void OnWindowClose();
    void OnDoorOpen();

protected:
    void OnInitialized() override;
    void OnInteraction(Agent* agent) override;
    void OnInteractionFailed() override;

private:
    void PlayOwn(const Game::Settings::AudioClipRef& clip);

    Game::Settings::AudioClipRef m_OpenSound;
    Game::Settings::AudioClipRef m_WindowOpenSound;
    Game::Settings::AudioClipRef m_WindowClosedSound;
    int m_RefuseParamHash = 0;
    int m_OpenParamHash = 0;
};

} // namespace Game::Gameplay
