#pragma once
// Asset handles carried by settings records: each names a resource by path and is resolved when used.
#include "engine/core/AssetRef.h"

namespace Engine
{
class Sprite;
class Font;
struct AudioClip;
class Material;
class SceneTemplate;
} // namespace Engine

namespace Game::Settings
{

using SpriteRef = Engine::AssetRef<Engine::Sprite>;
using FontRef = Engine::AssetRef<Engine::Font>;
using AudioClipRef = Engine::AssetRef<Engine::AudioClip>;
using MaterialRef = Engine::AssetRef<Engine::Material>;
using TemplateRef = Engine::AssetRef<Engine::SceneTemplate>;

} // namespace Game::Settings
