/*
 * Translates uses into animator flags and leaves the timing of the sounds to the animations, which
 * call back through the registered operations. The two hashes are computed in OnInitialized, so it
 * must run before a use or a refusal sets a flag. The refusal is a round trip: OnInteractionFailed
 * raises its flag and OnWindowClose lowers it.
 */
#include "game/Gameplay/InteractiveObjects/VIPShaftDoorsInteractiObject.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistry.h"
#include "engine/wiring/Operations.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(VIPShaftDoorsInteractiObject, "Game.Gameplay.VIPShaftDoorsInteractiObject",
                 AnimatedInteractiveObject);
// The string is the name the method is called by, so it must stay the same if the method is
// renamed.
NJ_REGISTER_OPERATION(VIPShaftDoorsInteractiObject, "OnWindowOpen",
                      &VIPShaftDoorsInteractiObject::OnWindowOpen);
NJ_REGISTER_OPERATION(VIPShaftDoorsInteractiObject, "OnWindowClose",
                      &VIPShaftDoorsInteractiObject::OnWindowClose);
NJ_REGISTER_OPERATION(VIPShaftDoorsInteractiObject, "OnDoorOpen", &VIPShaftDoorsInteractiObject::OnDoorOpen);

void VIPShaftDoorsInteractiObject::Reflect(Engine::FieldVisitor& v)
{
    AnimatedInteractiveObject::Reflect(v);
    NJ_FIELD(v, m_OpenSound);
    NJ_FIELD(v, m_WindowOpenSound);
    NJ_FIELD(v, m_WindowClosedSound);
}

void VIPShaftDoorsInteractiObject::OnInitialized()
{
    AnimatedInteractiveObject::OnInitialized();
    m_RefuseParamHash = Engine::Animator::StringToHash("refuse");
    m_OpenParamHash = Engine::Animator::StringToHash("open");
}

// Nothing in this class lowers "open" again, so one use leaves the flag raised.
void VIPShaftDoorsInteractiObject::OnInteraction(Agent*) { SetAnimParam(m_OpenParamHash, true); }

void VIPShaftDoorsInteractiObject::OnInteractionFailed() { SetAnimParam(m_RefuseParamHash, true); }

void VIPShaftDoorsInteractiObject::PlayOwn(const Game::Settings::AudioClipRef& clip)
{
    // An unset clip or a missing audio source makes the event silent and has no other effect.
    if (!clip) return;
    if (Engine::AudioSource* audio = Audio()) audio->PlayOneShot(clip.Shared());
}

void VIPShaftDoorsInteractiObject::OnWindowOpen() { PlayOwn(m_WindowOpenSound); }

void VIPShaftDoorsInteractiObject::OnWindowClose()
{
    // Lowered only when the window closes, so the refusal can play through and the next one finds
    // the flag down and can raise it again.
    SetAnimParam(m_RefuseParamHash, false);
    PlayOwn(m_WindowClosedSound);
}

void VIPShaftDoorsInteractiObject::OnDoorOpen() { PlayOwn(m_OpenSound); }

} // namespace Game::Gameplay
