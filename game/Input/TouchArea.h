#pragma once
// A screen area that follows one finger through the engine's touch list: the movement joystick and
// the look pad derive from it. The input controller sizes it, assigns it a side of the screen and
// gives it the test that keeps it off the finger the other area owns.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/ui/UIEvent.h"

namespace Game::InputModule
{

class TouchArea : public Engine::Component
{
public:
    enum class ESide : int
    {
        Left = 0,
        Right = 1
    };
    using FingerTest = std::function<bool(int fingerID)>;

    ~TouchArea() override = 0;
    void Reflect(Engine::FieldVisitor& v) override;

    /// Stores the test, side and scale, sizes the area to its share of the screen and takes the
    /// sensitivity when it is above 0.
    void Initialize(ESide side, FingerTest isValidFingerID, float scaleFactor, float sensitivity);

    bool IsInitialized() const { return m_IsInitialized; }
    /// The tracked finger, -1 for none.
    int FingerID() const { return m_LastFingerID; }
    ESide Side() const { return m_Side; }
    float Size() const { return m_Size; }
    void SetSize(float share) { m_Size = share; }
    float Sensitivity() const { return m_Sensitivity; }
    float ScaleFactor() const { return m_ScaleFactor; }
    /// In screen pixels.
    Engine::Rect AreaRect() const { return m_AreaRect; }
    Engine::UI::UIEvent<const std::string&>& Log() { return m_Log; }

    void OnFrame(float dt) override;

    virtual void OnInitialize() {}
    virtual void OnTouchBegin(const Engine::Touch& touch) { (void)touch; }
    virtual void OnTouchStationary(const Engine::Touch& touch) { (void)touch; }
    virtual void OnTouchMove(const Engine::Touch& touch, Engine::Vector2 delta)
    {
        (void)touch;
        (void)delta;
    }
    virtual void OnTouchEnd(const Engine::Touch& touch) { (void)touch; }

protected:
    TouchArea() = default;

private:
    void UpdateTouch();
    void Forget();

    ESide m_Side = ESide::Left;
    float m_Size = 0.5f;
    float m_Sensitivity = 1.0f;
    float m_ScaleFactor = 1.0f;
    bool m_IsInitialMove = false;
    bool m_IsInitialized = false;
    Engine::Rect m_AreaRect;
    int m_LastFingerID = -1;
    Engine::Vector2 m_LastPosition;
    FingerTest m_IsValidFingerID;
    Engine::UI::UIEvent<const std::string&> m_Log;
};

} // namespace Game::InputModule
