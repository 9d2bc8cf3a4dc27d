/*
 * Registers the start scene's controller under its type name and, on initialization, keeps the
 * frontend passed in and the audio source from its component lookup.
 */
#include "game/GUI/StartScreen.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/GUI/BaseLogic/Frontend.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(StartScreen, "Game.GUI.StartScreen", Engine::Component);

void StartScreen::Initialize(GUI::Frontend* frontend)
{
    m_Frontend.Reset(frontend);
    m_Audio.Reset(GetComponent<Engine::AudioSource>());
}

} // namespace Game::GUI
