#pragma once
// Receiver of the floor map: told the picture of every floor once, then which floor to show.
#include <map>

namespace Game::GUI
{

class Map2DConfig;

class IMapListener
{
public:
    virtual ~IMapListener() = default;
    /// Floor number to that floor's picture template, once when the listener registers.
    virtual void Initialize(const std::map<int, Map2DConfig*>& configs) = 0;
    virtual void SetMap(Map2DConfig* config, int floor) = 0;
};

} // namespace Game::GUI
