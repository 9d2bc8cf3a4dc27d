#pragma once
// Views that nothing opens any more but that scenes still hold: the older busted and success summaries,
// the success-completed view, and empty views, kept so that those scenes load.
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/AssetRef.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Tween.h"
#include "game/GUI/BaseLogic/GUIBehaviour.h"
#include "game/GUI/BaseLogic/View.h"

namespace Game::GUI
{

class SimpleToggleItem;

/// The older capture screen: its tween sequence and three sounds (open, busted, close), each after its
/// own delay of game time; closing stops the sounds still to come.
class BustedView : public View
{
public:
    struct SoundInfo
    {
        Engine::AssetRef<Engine::AudioClip> Clip;
        float Delay = 0;
        void Reflect(Engine::FieldVisitor& v)
        {
            NJ_FIELD(v, Clip);
            NJ_FIELD(v, Delay);
        }
    };

    void Reflect(Engine::FieldVisitor& v) override;
    void OnInitialize() override;
    void OnOpen() override;
    void OnClose() override;

    bool IsPlayingSounds() const { return m_SoundsRoutine.IsRunning(); }

private:
    Engine::Routine PlaySoundsRoutine();
    void StopSoundsRoutine();

    SoundInfo m_OpenSound;
    SoundInfo m_BustedSound;
    SoundInfo m_CloseSound;
    Engine::Ref<Engine::UI::TweenSequence> m_TweenSequence;
    Engine::RoutineHandle m_SoundsRoutine;
};

/// The older success summary: difficulty, trophies by the attempts, secrets found of all, play time.
/// Its "Button" closes it, after which IsFinished holds.
class GameSuccessView : public View
{
public:
    bool IsFinished() const { return m_IsFinished; }

    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnOpen() override;
    void OnClose() override;

    void OnButtonClicked();
    /// Whole hours (only when above 0), then whole minutes and seconds: "1 hours 15 mins 0 sec".
    static std::string FormatPlayTime(float seconds);
    /// The first trophy always, the second below three attempts, the third below two.
    void SetTrophies(int attempts);

private:
    bool m_IsFinished = false;
    Engine::Ref<Engine::UI::Button> m_Button;
    Engine::Ref<Engine::SceneObject> m_Trophies;
    Engine::Ref<Engine::UI::Text> m_TextCounter;
    Engine::Ref<Engine::UI::Text> m_PlayTime;
    Engine::Ref<Engine::UI::Text> m_TextDifficulty;
};

class GameSucessCompletedView : public View
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    /// For the scene's wiring of the OK button; it does nothing.
    void OnOkClick() {}

private:
    Engine::ObjectRef<Engine::UI::Button> m_OkButton;
};

class GameFailedView : public View
{
};

class GameFinishedView : public View
{
};

class StartView : public View
{
};

class HintsView : public View
{
};

class DummyView : public View
{
};

class UnlockingGameView : public View
{
};

class UnlockingGUIManager : public GUIBehaviour
{
};

} // namespace Game::GUI
