/*
 * Shows one icon at a time from a set and times the change to the next. Show stores the set twice:
 * m_IconsSource keeps it whole, while m_Icons is used up draw by draw and refilled from it.
 * SetIcon puts up a sprite, restarts the countdown and plays a sound; OnUpdate runs the countdown
 * and asks for the next icon at zero. OnLateFrame separately keeps the object turned with the
 * camera.
 */
#include "game/GUI/HUD/EmoteHUDControl.h"

#include <algorithm>
#include <limits>

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/wiring/Operations.h"
#include "game/Extensions/BehaviourExtensions.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(EmoteHUDControl, "Game.GUI.EmoteHUDControl", BaseBehaviour);
NJ_REGISTER_OPERATION(EmoteHUDControl, "Show", static_cast<void (EmoteHUDControl::*)()>(&EmoteHUDControl::Show));
NJ_REGISTER_OPERATION(EmoteHUDControl, "Hide", &EmoteHUDControl::Hide);
NJ_REGISTER_OPERATION(EmoteHUDControl, "SetProgress", &EmoteHUDControl::SetProgress);
NJ_REGISTER_OPERATION(EmoteHUDControl, "CleanProgress", &EmoteHUDControl::CleanProgress);
NJ_REGISTER_OPERATION(EmoteHUDControl, "OnUpdate", &EmoteHUDControl::OnUpdate);

void EmoteHUDControl::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_ShowWhenEnabled);
    NJ_FIELD(v, m_DefaultImages);
    NJ_FIELD(v, m_DefaultSwitchInterval);
    NJ_FIELD(v, m_Sounds);
}

void EmoteHUDControl::Initialize()
{
    m_Icon.Reset(BehaviourExtensions::GetComponentInChildren<Engine::UI::Image>(this, "Icon", true));
    m_Fill.Reset(BehaviourExtensions::GetComponentInChildren<Engine::UI::Image>(this, "Fill", true));
    m_Audio.Reset(GetComponent<Engine::AudioSource>());
    m_Camera.Reset(Engine::UI::Camera::Main());
    m_IsInitialized = true;
}

void EmoteHUDControl::OnEnable()
{
    if (m_ShowWhenEnabled && !m_DefaultImages.empty()) Show();
}

void EmoteHUDControl::Show(const std::vector<Settings::SpriteRef>& icons,
                           std::optional<::Game::Utils::FloatRange> switchInterval)
{
    // Stored before SetIcon, which draws the first waiting time from it.
    m_SwitchInterval = switchInterval;
    m_Icons = icons;
    m_IconsSource = icons;
    SetIcon(true);
    SetActive(true);
}

void EmoteHUDControl::Show(const Settings::SpriteRef& icon)
{
    m_Icons = {icon};
    m_IconsSource = {icon};
    // The draw takes the only icon out of m_Icons, so IconsLeft is 0 afterwards; the next switch
    // refills the list from m_IconsSource and draws the same icon again.
    SetIcon(false);
    SetActive(true);
}

void EmoteHUDControl::Show() { Show(m_DefaultImages, m_DefaultSwitchInterval); }

void EmoteHUDControl::Hide()
{
    if (Engine::AudioSource* audio = m_Audio.Get()) audio->Stop();
    // Both lists have to go: with m_IconsSource left, a later OnUpdate would refill the cycle and
    // bring an icon back.
    m_Icons.clear();
    m_IconsSource.clear();
    SetActive(false);
}

void EmoteHUDControl::SetProgress(float progress)
{
    // The gauge may be set before an icon was ever shown, so the child images are looked up here
    // if needed.
    if (!m_IsInitialized) Initialize();
    if (Engine::UI::Image* fill = m_Fill.Get()) fill->SetFillAmount(progress);
}

void EmoteHUDControl::RemoveIcons(const std::vector<Settings::SpriteRef>* icons)
{
    if (!icons || icons->empty()) return;
    std::erase_if(m_Icons, [icons](const Settings::SpriteRef& icon) {
        return std::find(icons->begin(), icons->end(), icon) != icons->end();
    });
}

void EmoteHUDControl::OnUpdate()
{
    m_SwitchIconTime -= Engine::Time::DeltaTime();
    if (m_SwitchIconTime <= 0) SetIcon(false);
}

std::string EmoteHUDControl::CurrentIcon() const
{
    const Engine::UI::Image* icon = m_Icon.Get();
    return icon ? icon->Sprite() : std::string();
}

Settings::SpriteRef EmoteHUDControl::GetRandomIcon()
{
    // A used-up cycle starts again with the whole set. If the source is empty too, the next line
    // returns an empty icon, and no draw is made over an empty range.
    if (m_Icons.empty()) m_Icons = m_IconsSource;
    if (m_Icons.empty()) return {};
    const int index = OwnRandom().Range(0, static_cast<int>(m_Icons.size()));
    // Copied before the erase, which would destroy or overwrite the element in the list.
    Settings::SpriteRef icon = m_Icons[static_cast<size_t>(index)];
    m_Icons.erase(m_Icons.begin() + index);
    return icon;
}

void EmoteHUDControl::SetIcon(bool first)
{
    // The first pick only reads the front icon and leaves it in m_Icons. With a set of A, B and C,
    // A is shown at once and the draws that follow still choose from all three.
    const Settings::SpriteRef sprite = first ? (m_Icons.empty() ? Settings::SpriteRef() : m_Icons.front())
                                             : GetRandomIcon();
    // Leaves before the countdown is restarted, so picture and sound stay as they are and the next
    // OnUpdate with a time at or below zero tries again.
    if (sprite.IsEmpty()) return;
    // Looked up again also when the image reference no longer resolves, not only on first use.
    if (!m_IsInitialized || !m_Icon.Get()) Initialize();
    if (Engine::UI::Image* icon = m_Icon.Get()) icon->SetSprite(sprite.Path());
    // Without an interval the time is the largest float, so the icon in effect never switches by
    // itself.
    m_SwitchIconTime =
        m_SwitchInterval ? m_SwitchInterval->GetRandomValue(OwnRandom()) : std::numeric_limits<float>::max();
    const std::vector<Engine::AssetRef<Engine::AudioClip>>& clips = m_Sounds.Clips;
    // Only two or more clips cost a random draw; with none or one, the stream stays where it was.
    const Engine::AssetRef<Engine::AudioClip> clip =
        clips.size() < 2 ? (clips.empty() ? Engine::AssetRef<Engine::AudioClip>() : clips.front())
                         : clips[static_cast<size_t>(OwnRandom().Range(0, static_cast<int>(clips.size())))];
    if (Engine::AudioSource* audio = m_Audio.Get())
        if (auto shared = clip.Shared()) audio->PlayOneShot(shared);
}

Engine::RandomStream& EmoteHUDControl::OwnRandom()
{
    // Seeding waits for the first draw, so a SetRandomSeed made earlier wins: it raises the same
    // flag and the path is then not used.
    if (!m_IsRandomSeeded) SetRandomSeed(Engine::RandomStream::SeedFromName(GetSceneObject()->Path()));
    return m_Random;
}

void EmoteHUDControl::OnLateFrame(float)
{
    // Parallel to the screen: the camera's facing, not a turn towards its position.
    const Engine::UI::Camera* camera = m_Camera.Get();
    // The fallback is looked up on each call and not stored in m_Camera.
    if (!camera) camera = Engine::UI::Camera::Main();
    if (!camera || !camera->GetSceneObject()) return;
    const Engine::Transform& view = camera->GetSceneObject()->GetTransform();
    GetSceneObject()->GetTransform().SetRotation(Engine::Quaternion::LookRotation(view.Forward(), view.Up()));
}

} // namespace Game::GUI
