/*
 * Tutorial steps measured as an amount the player builds up. Each update adds what Evaluate
 * returns, the change since its previous call, to m_Value, and the step completes once the sum
 * exceeds m_ValueRequired. The look kind sums camera rotation in degrees and locks the player's
 * movement meanwhile; the move kind sums the distance covered. Both take their starting reference
 * on activation, and on completion set a flag in the user's tutorial data, which OnIsValid reads.
 */
#include "game/Gameplay/Objectives/Tutorial/TutorialObjective.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistry.h"
#include "game/Agents/Player.h"
#include "game/Components/ComponentPlayerController.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/User/User.h"

namespace Game::Gameplay::Objectives
{

NJ_REGISTER_TYPE(TutorialObjective, "Game.Gameplay.Objectives.TutorialObjective", GameplayObjective);
NJ_REGISTER_TYPE(LookTutorialObjective, "Game.Gameplay.Objectives.LookTutorialObjective", TutorialObjective);
NJ_REGISTER_TYPE(MoveTutorialObjective, "Game.Gameplay.Objectives.MoveTutorialObjective", TutorialObjective);

TutorialObjective::~TutorialObjective() = default;

void TutorialObjective::Reflect(Engine::FieldVisitor& v)
{
    GameplayObjective::Reflect(v);
    NJ_FIELD(v, m_ValueRequired);
}

float TutorialObjective::Progress() const
{
    // Tested first, so that a step with no required amount shows 0 until something is done and 1
    // afterwards. The result is not capped: 45 of 90 gives 0.5, 99 of 90 gives 1.1.
    if (m_Value == 0) return 0;
    if (m_ValueRequired <= 0) return 1;
    return m_Value / m_ValueRequired;
}

void TutorialObjective::OnActivated()
{
    GameplayObjective::OnActivated();
    // A step that is activated again starts from nothing.
    m_Value = 0;
    Messages::Send(MessageID::Tutorial::Started, this);
}

void TutorialObjective::OnUpdate(float dt)
{
    GameplayObjective::OnUpdate(dt);
    m_Value += Evaluate();
    // The comparison is strict, so a requirement of 0 is met by the first positive amount and not
    // by an idle update.
    if (m_Value > m_ValueRequired) Complete();
}

void TutorialObjective::OnCompleted()
{
    GameplayObjective::OnCompleted();
    Messages::Send(MessageID::Tutorial::Finished, this);
}

// ---- look ----

Engine::Vector3 LookTutorialObjective::CameraForward() const
{
    Engine::SceneObject* camera = Director() ? Director()->PlayerCameraObject() : nullptr;
    return camera ? camera->GetTransform().Forward() : Engine::Vector3();
}

bool LookTutorialObjective::OnIsValid()
{
    Game::User::User* user = Director() ? Director()->User() : nullptr;
    // Without a user there is no record to consult, and the step counts as still to be done.
    return !user || !user->Tutorial().IsLookTutorialCompleted();
}

void LookTutorialObjective::OnActivated()
{
    TutorialObjective::OnActivated();
    Player* player = Director() ? Director()->GetPlayer() : nullptr;
    if (ComponentPlayerController* controller = player ? player->PlayerController() : nullptr)
    {
        controller->SetMoveLocked(true);
        // Records that the lock was set here, so that FreeMovement has something to release only
        // in that case.
        m_LockedMovement = true;
    }
    // Taken on activation so that turning the camera beforehand does not count.
    m_LastLookDir = CameraForward();
}

void LookTutorialObjective::FreeMovement()
{
    // Completion and deactivation both call this. The flag makes a second call do nothing, so it
    // cannot undo a lock set elsewhere in between.
    if (!m_LockedMovement) return;
    m_LockedMovement = false;
    Player* player = Director() ? Director()->GetPlayer() : nullptr;
    if (ComponentPlayerController* controller = player ? player->PlayerController() : nullptr)
        controller->SetMoveLocked(false);
}

void LookTutorialObjective::OnCompleted()
{
    TutorialObjective::OnCompleted();
    FreeMovement();
    if (Game::User::User* user = Director() ? Director()->User() : nullptr)
        user->Tutorial().SetIsLookTutorialCompleted(true);
}

void LookTutorialObjective::OnDeactivated()
{
    TutorialObjective::OnDeactivated();
    // A step that ran out of time or failed on an alert must not leave the player rooted.
    FreeMovement();
}

float LookTutorialObjective::Evaluate()
{
    const Engine::Vector3 current = CameraForward();
    const float lengths = m_LastLookDir.Magnitude() * current.Magnitude();
    float angle = 0;
    // Skips the division when either direction has practically no length; the update then adds 0.
    if (lengths >= 1e-15f)
    {
        // Rounding can push the quotient slightly past 1, where acos gives NaN; once added to
        // m_Value, that would keep the step from completing. From (0, 0, 1) to (1, 0, 0) the dot
        // product is 0, acos gives about 1.5708 and the angle is 90 degrees.
        const float cosine = std::clamp(Engine::Vector3::Dot(m_LastLookDir, current) / lengths, -1.0f, 1.0f);
        angle = std::acos(cosine) * 57.29578f;
    }
    m_LastLookDir = current;
    return angle;
}

// ---- move ----

Engine::Vector3 MoveTutorialObjective::PlayerPosition() const
{
    Player* player = Director() ? Director()->GetPlayer() : nullptr;
    return player ? player->Position() : Engine::Vector3();
}

bool MoveTutorialObjective::OnIsValid()
{
    Game::User::User* user = Director() ? Director()->User() : nullptr;
    return !user || !user->Tutorial().IsMoveTutorialCompleted();
}

void MoveTutorialObjective::OnActivated()
{
    TutorialObjective::OnActivated();
    m_LastPosition = PlayerPosition();
}

void MoveTutorialObjective::OnCompleted()
{
    TutorialObjective::OnCompleted();
    if (Game::User::User* user = Director() ? Director()->User() : nullptr)
        user->Tutorial().SetIsMoveTutorialCompleted(true);
}

float MoveTutorialObjective::Evaluate()
{
    const Engine::Vector3 current = PlayerPosition();
    // This sums the path and not the displacement: 3 forward and 3 back make 6 when seen by
    // separate updates. The reference moves on with every call, so an extra call to Evaluate whose
    // result is dropped would lose that movement.
    const float distance = Engine::Vector3::Distance(m_LastPosition, current);
    m_LastPosition = current;
    return distance;
}

} // namespace Game::Gameplay::Objectives
