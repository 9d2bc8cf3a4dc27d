#pragma once
// An object below a scene root that is brought up in a defined order by that root.

namespace Game
{

class IScene;

class ISceneObject
{
public:
    virtual ~ISceneObject() = default;
    /// Lower values are initialised first.
    virtual int Priority() const = 0;
    virtual bool IsInitialized() const = 0;
    /// Its own asynchronous set-up is complete.
    virtual bool IsReadyForActivation() const = 0;
    /// Whether the object belongs in this scene at all; asked before initialisation.
    virtual bool IsAvailable(IScene* scene) const = 0;
    virtual void Initialize(IScene* scene) = 0;
    virtual void Deinitialize() = 0;
    virtual void Start(IScene* scene) = 0;
    /// Removes an object that is not available.
    virtual void Destroy() = 0;
};

} // namespace Game
