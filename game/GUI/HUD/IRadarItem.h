#pragma once
// Whatever the HUD's screen-space markers can follow, and the kinds of marker.
namespace Engine
{
class SceneObject;
class Transform;
} // namespace Engine

namespace Game::GUI
{

enum class ERadarItemType : int
{
    Unknown = 0,
    Interaction = 1,
    Objective = 2,
    Enemy = 3,
    Health = 4,
    Exit = 5,
    Suspicion = 6,
    Promo = 7,
    Pickup = 8
};

class IRadarItem
{
public:
    virtual ~IRadarItem() = default;
    /// The scene object that carries the item.
    virtual Engine::SceneObject* OwnerObject() const = 0;
    /// The transform whose world position the marker follows.
    virtual Engine::Transform* GetPosition(ERadarItemType type) const = 0;
    /// Whether a marker of this kind may be shown for the item.
    virtual bool CanDisplay(ERadarItemType type) const = 0;
    /// Whether the marker is clamped to the screen border when its target leaves the view.
    virtual bool ShowOffScreen(ERadarItemType type) const = 0;
};

} // namespace Game::GUI
