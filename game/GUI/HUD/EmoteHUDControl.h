#pragma once
// A small picture in the level hanging over a character or object, facing the same way as the camera:
// an emote icon (a question or exclamation mark) with an optional fill gauge and a sound at each icon
// change. It cycles through its set in random order without repeating one before all were shown,
// switching after a random interval, but only while something drives its OnUpdate (scene wiring).
// Its draws come from a random stream of its own, seeded from its path, so a billboard added to a level
// leaves the level's seeded draws as they were.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Settings/SettingsAssets.h"
#include "game/Utils/FloatRange.h"
#include "game/Utils/Sounds.h"

namespace Engine
{
class AudioSource;
namespace UI
{
class Camera;
class Image;
} // namespace UI
} // namespace Engine

namespace Game::GUI
{

class EmoteHUDControl : public BaseBehaviour
{
public:
    EmoteHUDControl()
    {
        m_Icons.reserve(16);
        m_IconsSource.reserve(16);
    }
    void Reflect(Engine::FieldVisitor& v) override;
    void OnEnable() override;
    void OnLateFrame(float dt) override;

    void Initialize();
    /// The set and its interval; the set's first icon first.
    void Show(const std::vector<Settings::SpriteRef>& icons, std::optional<::Game::Utils::FloatRange> switchInterval);
    /// A set of one icon; the stored interval stays.
    void Show(const Settings::SpriteRef& icon);
    /// The default set with the default interval.
    void Show();
    void Hide();
    void SetProgress(float progress);
    void CleanProgress() { SetProgress(0); }
    /// Takes the icons out of the current cycle only; the next cycle has the whole set again.
    void RemoveIcons(const std::vector<Settings::SpriteRef>* icons);
    /// One step of the icon cycle; scene wiring calls it each frame.
    void OnUpdate();

    /// The sprite path shown, empty before the first icon.
    std::string CurrentIcon() const;
    size_t IconsLeft() const { return m_Icons.size(); }
    float SwitchIconTime() const { return m_SwitchIconTime; }
    /// Seeds the billboard's own random stream; without it the stream is seeded from the object's path
    /// at the first draw.
    void SetRandomSeed(uint64_t seed)
    {
        m_Random.Seed(seed);
        m_IsRandomSeeded = true;
    }
    void SetDefaults(std::vector<Settings::SpriteRef> icons, ::Game::Utils::FloatRange interval, bool showWhenEnabled)
    {
        m_DefaultImages = std::move(icons);
        m_DefaultSwitchInterval = interval;
        m_ShowWhenEnabled = showWhenEnabled;
    }

private:
    void SetIcon(bool first);
    Settings::SpriteRef GetRandomIcon();
    Engine::RandomStream& OwnRandom();

    bool m_ShowWhenEnabled = false;
    std::vector<Settings::SpriteRef> m_DefaultImages;
    ::Game::Utils::FloatRange m_DefaultSwitchInterval;
    ::Game::Utils::Sounds m_Sounds;
    Engine::Ref<Engine::UI::Image> m_Icon;
    Engine::Ref<Engine::UI::Image> m_Fill;
    std::vector<Settings::SpriteRef> m_Icons;
    std::vector<Settings::SpriteRef> m_IconsSource;
    float m_SwitchIconTime = 0;
    std::optional<::Game::Utils::FloatRange> m_SwitchInterval;
    Engine::Ref<Engine::AudioSource> m_Audio;
    Engine::Ref<Engine::UI::Camera> m_Camera;
    bool m_IsInitialized = false;
    Engine::RandomStream m_Random;
    bool m_IsRandomSeeded = false;
};

} // namespace Game::GUI
