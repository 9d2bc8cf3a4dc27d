#pragma once
// What the scanner compass can point at.
namespace Engine
{
class Transform;
}

namespace Game::GUI
{

enum class ECompassType : int
{
    None = 0,
    Loot = 1,
    InventoryItem = 2,
    Enemy = 3
};

class ICompassTarget
{
public:
    virtual ~ICompassTarget() = default;
    virtual ECompassType ItemType() const = 0;
    virtual Engine::Transform* Transform() const = 0;
    /// Whether it may be pointed at now.
    virtual bool IsActive() const = 0;
};

} // namespace Game::GUI
