/*
 * Animates values over time: the frame update passes a delta to Advance, which turns elapsed time
 * into progress, shapes it with Evaluate and hands the result to the virtual ApplyValue, where
 * each kind blends its two ends and writes to its target. Time has no effect until Begin has run,
 * from code or on enable. The sequence keeps no clock of its own; it gathers the tweens on and
 * below its object and forwards calls to them, while each tween advances itself.
 */
#include "engine/ui/Tween.h"

#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace Engine::UI
{

NJ_REGISTER_TYPE(Tween, "Engine.UI.Tween", Component);
NJ_REGISTER_TYPE(AlphaTween, "Engine.UI.AlphaTween", Tween);
NJ_REGISTER_TYPE(ColorTween, "Engine.UI.ColorTween", Tween);
NJ_REGISTER_TYPE(TransformTween, "Engine.UI.TransformTween", Tween);
NJ_REGISTER_TYPE(TweenSequence, "Engine.UI.TweenSequence", Component);

void Tween::Reflect(FieldVisitor& v)
{
    NJ_FIELD(v, m_TweenName);
    NJ_FIELD(v, m_Delay);
    NJ_FIELD(v, m_Duration);
    NJ_FIELD(v, m_Loop);
    NJ_FIELD(v, m_Ease);
    NJ_FIELD(v, m_IgnoreTimeScale);
    NJ_FIELD(v, m_PlayOnEnable);
}

// With the flag set, every enable restarts the tween from zero rather than resuming it.
void Tween::OnEnable()
{
    if (m_PlayOnEnable) Begin();
}

float Tween::Evaluate(EEase ease, float t)
{
    t = Mathf::Clamp01(t);
    switch (ease)
    {
    case EEase::EaseIn:
        return t * t;
    case EEase::EaseOut:
        return t * (2.0f - t);
    case EEase::EaseInOut:
        // The two halves meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
        return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
    case EEase::Linear:
    default:
        return t;
    }
}

void Tween::Begin()
{
    m_Playing = true;
    m_Done = false;
    m_Elapsed = 0.0f;
    m_Progress = 0.0f;
    m_BeganFrame = Time::FrameCount();
    ApplyValue(Evaluate(m_Ease, 0.0f));
}

// Keeps the elapsed time and the value shown, but only Begin sets the tween playing again, and
// that starts from zero.
void Tween::Stop() { m_Playing = false; }

void Tween::ResetToStart()
{
    m_Playing = false;
    m_Done = false;
    m_Elapsed = 0.0f;
    m_Progress = 0.0f;
    ApplyValue(Evaluate(m_Ease, 0.0f));
}

void Tween::OnFrame(float dt)
{
    // The frame it began in does not count, whichever order the components update in.
    if (m_BeganFrame == Time::FrameCount()) return;
    Advance(m_IgnoreTimeScale ? Time::UnscaledDeltaTime() : dt);
}

void Tween::Advance(float dt)
{
    if (!m_Playing) return;
    m_Elapsed += dt;
    // Nothing is written during the delay; the start value was already applied by Begin.
    if (m_Elapsed < m_Delay) return;
    // With delay 0.5 and duration 2, an elapsed time of 1.5 gives t = 0.5. A duration of zero or
    // less counts as one full pass, which also avoids the division.
    const float t = m_Duration > 0.0f ? (m_Elapsed - m_Delay) / m_Duration : 1.0f;
    switch (m_Loop)
    {
    case ETweenLoop::Once:
        if (t >= 1.0f)
        {
            // The state is settled before the listeners run, and nothing is touched after them, so
            // a listener may call Begin to play the tween again.
            m_Progress = 1.0f;
            m_Playing = false;
            m_Done = true;
            ApplyValue(Evaluate(m_Ease, 1.0f));
            m_OnFinished.Invoke();
            return;
        }
        m_Progress = t;
        break;
    case ETweenLoop::Loop:
        // Keeps the fraction of the pass: t = 2.25 gives 0.25. A looping tween runs until stopped,
        // so it is never done and its finished listeners do not run.
        m_Progress = t - std::floor(t);
        break;
    case ETweenLoop::PingPong:
    {
        const float cycle = std::floor(t);
        const float frac = t - cycle;
        // Odd passes run backwards: t = 1.25 is pass 1 with fraction 0.25, giving 0.75.
        m_Progress = static_cast<int64_t>(cycle) % 2 == 0 ? frac : 1.0f - frac;
        break;
    }
    }
    ApplyValue(Evaluate(m_Ease, m_Progress));
}

// --- Kinds ----------------------------------------------------------------------------------------

void AlphaTween::Reflect(FieldVisitor& v)
{
    Tween::Reflect(v);
    NJ_FIELD(v, m_From);
    NJ_FIELD(v, m_To);
}

void AlphaTween::ApplyValue(float t)
{
    const float a = Mathf::LerpUnclamped(m_From, m_To, t);
    // A canvas group takes the alpha alone; the graphics' own alpha is then left as it is.
    if (auto* group = GetComponent<CanvasGroup>())
    {
        group->SetAlpha(a);
        return;
    }
    for (Graphic* g : GetSceneObject()->GetComponents<Graphic>())
        g->SetAlpha(a);
}

void ColorTween::Reflect(FieldVisitor& v)
{
    Tween::Reflect(v);
    NJ_FIELD(v, m_From);
    NJ_FIELD(v, m_To);
}

void ColorTween::ApplyValue(float t)
{
    const Color c{Mathf::LerpUnclamped(m_From.r, m_To.r, t), Mathf::LerpUnclamped(m_From.g, m_To.g, t),
                  Mathf::LerpUnclamped(m_From.b, m_To.b, t), Mathf::LerpUnclamped(m_From.a, m_To.a, t)};
    for (Graphic* g : GetSceneObject()->GetComponents<Graphic>())
        g->SetColor(c);
}

void TransformTween::Reflect(FieldVisitor& v)
{
    Tween::Reflect(v);
    NJ_FIELD(v, m_Property);
    NJ_FIELD(v, m_From);
    NJ_FIELD(v, m_To);
}

void TransformTween::ApplyValue(float t)
{
    const Vector3 value = Vector3::LerpUnclamped(m_From, m_To, t);
    Transform& tr = GetTransform();
    switch (m_Property)
    {
    case ETransformProperty::Position:
        tr.SetLocalPosition(value);
        break;
    case ETransformProperty::Scale:
        tr.SetLocalScale(value);
        break;
    case ETransformProperty::Rotation:
        tr.SetLocalEulerAngles(value);
        break;
    }
}

// --- TweenSequence --------------------------------------------------------------------------------

void TweenSequence::Refresh()
{
    // Rebuilds the list from scratch, so tweens that have left the hierarchy drop out too.
    m_Tweens.clear();
    if (SceneObject* o = GetSceneObject())
        for (Tween* t : o->GetComponentsInChildren<Tween>(true))
            m_Tweens.emplace_back(t);
    m_Gathered = true;
}

const std::vector<Tween*>& TweenSequence::Tweens()
{
    if (!m_Gathered) Refresh();
    // The view is refilled on each call, skipping references that no longer resolve. The returned
    // reference therefore changes with the next call.
    m_View.clear();
    for (auto& r : m_Tweens)
        if (Tween* t = r.Get()) m_View.push_back(t);
    return m_View;
}

void TweenSequence::Begin()
{
    // Iterates over a copy, because any call to Tweens() while a tween applies its value would
    // refill the shared view under the loop.
    for (Tween* t : std::vector<Tween*>(Tweens()))
        t->Begin();
}

void TweenSequence::Stop()
{
    for (Tween* t : std::vector<Tween*>(Tweens()))
        t->Stop();
}

void TweenSequence::ResetToStart()
{
    for (Tween* t : std::vector<Tween*>(Tweens()))
        t->ResetToStart();
}

bool TweenSequence::IsPlaying()
{
    for (Tween* t : Tweens())
        if (t->IsPlaying()) return true;
    return false;
}

bool TweenSequence::IsDone()
{
    // True for an empty sequence, and false for as long as it holds a looping tween, which never
    // becomes done.
    for (Tween* t : Tweens())
        if (!t->IsDone()) return false;
    return true;
}

float TweenSequence::TotalDuration()
{
    float d = 0;
    // The tweens run side by side, so the longest one counts, not the sum: 0.5 + 1 and 0 + 1.2
    // give 1.5. A looping tween counts as one pass.
    for (Tween* t : Tweens())
        d = std::fmax(d, t->Delay() + t->Duration());
    return d;
}

} // namespace Engine::UI
