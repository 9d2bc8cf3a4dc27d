#include "game/GUI/HUD/Map2DConfig.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistry.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(Map2DConfig, "Game.GUI.Map2DConfig", Engine::Component);

void Map2DConfig::Reflect(Engine::FieldVisitor& v)
{
    NJ_FIELD(v, MiniMapSize);
    NJ_FIELD(v, LargeMapSize);
    NJ_FIELD(v, TopRightCorner);
}

void Map2DConfig::Initialize() { m_Image.Reset(GetComponent<Engine::UI::Image>()); }

} // namespace Game::GUI
