/*
 * Becomes ready as soon as Initialize has run; Start then sends Mission::Started with the settings
 * from the copied scene data.
 */
#include "game/Scenes/PlaceholderScene.h"

#include "engine/core/TypeRegistry.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Settings/MissionSettings.h"

namespace Game
{

NJ_REGISTER_TYPE(PlaceholderScene, "Game.PlaceholderScene", BaseBehaviour);

void PlaceholderScene::Initialize(const SceneData* data)
{
    // Start sends on this bus, so it is made here.
    Messages::Initialize();
    if (data) m_Data = *data;
    m_IsInitialized = true;
}

void PlaceholderScene::Start()
{
    m_IsStarted = true;
    Messages::Send(MessageID::Mission::Started, this, m_Data.Settings());
}

} // namespace Game
