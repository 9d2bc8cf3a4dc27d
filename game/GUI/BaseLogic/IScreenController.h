#pragma once
// The scene's screen controller (start, map or in-game screen): set up by the frontend once every
// view and element under it is ready.

namespace Game::GUI
{

class Frontend;

class IScreenController
{
public:
    virtual ~IScreenController() = default;
    virtual void Initialize(Frontend* frontend) = 0;
    virtual void Deinitialize() = 0;
};

} // namespace Game::GUI
