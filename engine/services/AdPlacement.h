#pragma once
// In-level advert placements: surfaces in the scene on which the placement service shows advert content
// while they are active, and the service that fills them.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/services/CallbackList.h"

namespace Engine
{

class SceneObject;
class AdPlacement;

enum class EAdContentState : int
{
    None = 0,
    Loading = 1,
    Loaded = 2,
    Failed = 3
};

class IAdPlacementService
{
public:
    virtual ~IAdPlacementService() = default;
    /// The camera that views the placements; given before `Initialize`.
    virtual void SetCamera(SceneObject* camera) = 0;
    virtual SceneObject* Camera() const = 0;
    virtual void Initialize() = 0;
    virtual bool IsInitialized() const = 0;
    /// Performs the click-through of a placement that shows content.
    virtual void OpenClickThrough(AdPlacement& placement) = 0;
};

/// A placement surface. Content arrives from the installed placement service while the surface is active;
/// `ContentLoaded` and `ContentFailed` report it. Touches on the surface reach the advert through the
/// surface's own click handling, unless that is switched off and uses come through `Interact` only.
class AdPlacement : public Component
{
public:
    CallbackList<AdPlacement&> ContentLoaded;
    CallbackList<AdPlacement&> ContentFailed;

    EAdContentState ContentState() const { return m_ContentState; }
    bool HasContent() const { return m_ContentState == EAdContentState::Loaded; }
    bool HandlesClicks() const { return m_HandlesClicks; }
    void SetHandlesClicks(bool handles) { m_HandlesClicks = handles; }

    /// The advert's click-through; false (nothing happens) without content or without a service.
    bool Interact();
    /// A touch on the surface: the click-through when the surface handles its own clicks.
    bool Touch();

    /// Set by the placement service.
    void SetContentState(EAdContentState state);

    /// The placements that are enabled and active, in the order they became so.
    static const std::vector<AdPlacement*>& ActivePlacements();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroyed() override;
    ~AdPlacement() override;

    void Reflect(FieldVisitor& v) override { NJ_FIELD(v, m_HandlesClicks); }

private:
    void Leave();

    bool m_HandlesClicks = true;
    EAdContentState m_ContentState = EAdContentState::None;
};

} // namespace Engine
