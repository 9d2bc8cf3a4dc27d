/*
 * Stores two independent flags that tell which tutorial steps, looking and moving, are done. Each
 * setter reports through the callback taken by the constructor, so a change leads to a save,
 * whereas Clear and Reflect touch the flags silently, for use while a whole profile is replaced,
 * read or written.
 */
#pragma once
// The two flags of the first mission's tutorial.
#include "game/User/UserData.h"

#include "engine/core/Reflection.h"

namespace Game::User
{

class TutorialUserData : public UserData
{
public:
    explicit TutorialUserData(ChangedCallback dataChanged) : UserData(std::move(dataChanged)) {}

    bool IsLookTutorialCompleted() const { return m_IsLookTutorialCompleted; }
    bool IsMoveTutorialCompleted() const { return m_IsMoveTutorialCompleted; }
    /// Stores the flag and reports a change, also when it is unchanged.
    void SetIsLookTutorialCompleted(bool value)
    {
        m_IsLookTutorialCompleted = value;
        OnDataChanged();
    }
    void SetIsMoveTutorialCompleted(bool value)
    {
        m_IsMoveTutorialCompleted = value;
        OnDataChanged();
    }
    // Forwards to the setter above, so it reports a change too.
    void SetLookTutorial(bool value) { SetIsLookTutorialCompleted(value); }
    void SetMoveTutorial(bool value) { SetIsMoveTutorialCompleted(value); }

    void Clear() override
    {
        m_IsLookTutorialCompleted = false;
        m_IsMoveTutorialCompleted = false;
    }

    void Reflect(Engine::FieldVisitor& v) override
    {
        NJ_FIELD(v, m_IsLookTutorialCompleted);
        NJ_FIELD(v, m_IsMoveTutorialCompleted);
    }

private:
    bool m_IsLookTutorialCompleted = false;
    bool m_IsMoveTutorialCompleted = false;
};

} // namespace Game::User
