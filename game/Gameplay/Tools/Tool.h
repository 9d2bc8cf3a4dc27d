#pragma once
// A tool the player holds in the first-person hands: a small object shown while the hands play that
// tool's state. The state's timing point is the moment the tool acts (OnTimingdone). A plain Tool has
// no action of its own.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/AssetRef.h"
#include "engine/core/Object.h"
#include "game/Animations/AnimBehaviour.h"
#include "game/BaseBehaviour/BaseBehaviour.h"

namespace Engine
{
class AudioSource;
}

namespace Game::Gameplay
{

class Player;

class Tool : public BaseBehaviour
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    /// Binds the owner and the object's audio source, then the kind's own set-up.
    void Initialize(Player* owner);
    /// Shows the tool and plays one of its activation sounds.
    void Activate();
    void TimingDone() { OnTimingdone(); }
    void Deactivate() { OnDeactivate(); }
    void PlayOneShot(const std::shared_ptr<const Engine::AudioClip>& clip);

    EToolType Type() const { return m_Type; }
    Player* Owner() const { return m_Owner.Get(); }

protected:
    virtual void OnInitialize() {}
    virtual void OnActivate() {}
    virtual void OnTimingdone() {}
    virtual void OnDeactivate() {}

private:
    EToolType m_Type = EToolType::None;
    std::vector<Engine::AssetRef<Engine::AudioClip>> m_ActivationSounds;
    Engine::Ref<Player> m_Owner;
    Engine::Ref<Engine::AudioSource> m_Audio;
};

} // namespace Game::Gameplay
