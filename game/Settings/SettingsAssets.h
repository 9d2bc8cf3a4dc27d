#pragma once
// Asset handles carried by settings records: each names a resource by path and is resolved when used.
#include <string>

namespace Game::Settings
{

using SpriteRef = std::string;
using AudioClipRef = std::string;
using FontRef = std::string;
using MaterialRef = std::string;
using TemplateRef = std::string;

} // namespace Game::Settings
