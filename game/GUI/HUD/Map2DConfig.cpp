/*
 * Holds the two display sizes and the corner marker of one floor's map picture and can fit the
 * picture's height to its sprite; Image() depends on Initialize having run.
 */
#include "game/GUI/HUD/Map2DConfig.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/SpriteInfo.h"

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

bool Map2DConfig::FixHeightAspectRatio()
{
    const Engine::UI::Image* image = GetComponent<Engine::UI::Image>();
    auto* rect = GetComponent<Engine::UI::RectTransform>();
    Engine::Vector2 sprite;
    if (!image || !rect || !Engine::UI::SpriteInfo::Size(image->Sprite(), sprite) || sprite.x <= 0 ||
        sprite.y <= 0)
        return false;
    const Engine::Vector2 size = rect->SizeDelta();
    // A 512 by 256 sprite has the ratio 2, so a width of 800 gives a height of 400.
    rect->SetSizeDelta({size.x, size.x / (sprite.x / sprite.y)});
    return true;
}

} // namespace Game::GUI
