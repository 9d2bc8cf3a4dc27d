#pragma once
// Value tweens for interface animation: a value runs from a start to an end over a duration after a
// delay, on the frame clock. Kinds drive alpha, colour and position, scale or rotation; a sequence
// starts the tweens below it together, each with its own delay.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UIEvent.h"

namespace Engine::UI
{

enum class ETweenLoop : int
{
    Once = 0,
    Loop = 1,
    PingPong = 2
};

enum class EEase : int
{
    Linear = 0,
    EaseIn = 1,
    EaseOut = 2,
    EaseInOut = 3
};

class Tween : public Component
{
public:
    void Reflect(FieldVisitor& v) override;
    void OnEnable() override;
    void OnFrame(float dt) override;

    /// Starts from the beginning: the start value is applied at once, the delay runs from the next
    /// frame.
    void Begin();
    /// Stops where it is.
    void Stop();
    /// Stops and puts the start value back.
    void ResetToStart();

    bool IsPlaying() const { return m_Playing; }
    /// Reached its end (progress exactly 1) since it last began.
    bool IsDone() const { return m_Done; }
    /// 0 until the delay has passed, then up to exactly 1 at the end.
    float Progress() const { return m_Progress; }
    float Duration() const { return m_Duration; }
    void SetDuration(float seconds) { m_Duration = seconds; }
    float Delay() const { return m_Delay; }
    void SetDelay(float seconds) { m_Delay = seconds; }
    ETweenLoop Loop() const { return m_Loop; }
    void SetLoop(ETweenLoop l) { m_Loop = l; }
    EEase Ease() const { return m_Ease; }
    void SetEase(EEase e) { m_Ease = e; }
    bool IgnoreTimeScale() const { return m_IgnoreTimeScale; }
    void SetIgnoreTimeScale(bool v) { m_IgnoreTimeScale = v; }
    /// A name to find one of several tweens on an object by ("FadeIn").
    const std::string& TweenName() const { return m_TweenName; }
    void SetTweenName(std::string n) { m_TweenName = std::move(n); }
    UIEvent<>& OnFinished() { return m_OnFinished; }

    /// Moves the tween on by a frame time; the frame update calls it.
    void Advance(float dt);

    static float Evaluate(EEase ease, float t);

protected:
    /// Writes the value at eased progress t (0..1) to the target.
    virtual void ApplyValue(float t) = 0;

private:
    std::string m_TweenName;
    float m_Delay = 0.0f;
    float m_Duration = 1.0f;
    ETweenLoop m_Loop = ETweenLoop::Once;
    EEase m_Ease = EEase::Linear;
    bool m_IgnoreTimeScale = false;
    bool m_PlayOnEnable = false;

    bool m_Playing = false;
    bool m_Done = false;
    float m_Elapsed = 0.0f;
    float m_Progress = 0.0f;
    int64_t m_BeganFrame = -1;
    UIEvent<> m_OnFinished;
};

/// Alpha of the canvas group on its object, or of its graphics when it has none.
class AlphaTween : public Tween
{
public:
    void Reflect(FieldVisitor& v) override;
    float From() const { return m_From; }
    void SetFrom(float a) { m_From = a; }
    float To() const { return m_To; }
    void SetTo(float a) { m_To = a; }

protected:
    void ApplyValue(float t) override;

private:
    float m_From = 0.0f;
    float m_To = 1.0f;
};

/// Colour of the graphics on its object.
class ColorTween : public Tween
{
public:
    void Reflect(FieldVisitor& v) override;
    Color From() const { return m_From; }
    void SetFrom(Color c) { m_From = c; }
    Color To() const { return m_To; }
    void SetTo(Color c) { m_To = c; }

protected:
    void ApplyValue(float t) override;

private:
    Color m_From = Color::White();
    Color m_To = Color::White();
};

enum class ETransformProperty : int
{
    Position = 0,
    Scale = 1,
    Rotation = 2
};

/// Local position, local scale or local rotation (Euler degrees) of its object.
class TransformTween : public Tween
{
public:
    void Reflect(FieldVisitor& v) override;
    ETransformProperty Property() const { return m_Property; }
    void SetProperty(ETransformProperty p) { m_Property = p; }
    Vector3 From() const { return m_From; }
    void SetFrom(Vector3 v) { m_From = v; }
    Vector3 To() const { return m_To; }
    void SetTo(Vector3 v) { m_To = v; }

protected:
    void ApplyValue(float t) override;

private:
    ETransformProperty m_Property = ETransformProperty::Scale;
    Vector3 m_From = Vector3::One();
    Vector3 m_To = Vector3::One();
};

/// The tweens on its object and below it (inactive ones included), started and stopped together.
class TweenSequence : public Component
{
public:
    void Begin();
    void Stop();
    void ResetToStart();
    /// Any of its tweens plays.
    bool IsPlaying();
    /// Every tween has reached its end.
    bool IsDone();
    /// The longest delay plus duration.
    float TotalDuration();
    const std::vector<Tween*>& Tweens();
    /// Gathers the tweens again (after children were added).
    void Refresh();

private:
    std::vector<Ref<Tween>> m_Tweens;
    std::vector<Tween*> m_View;
    bool m_Gathered = false;
};

} // namespace Engine::UI
