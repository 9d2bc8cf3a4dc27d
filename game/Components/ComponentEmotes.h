#pragma once
// An enemy's emotes: the emote point the mission's emote manager handed it, the running emote's time
// and animation flag, and the pause before it may take a point again (the emote's duration plus a
// random EmoteReuseTime of its settings). The flag is set on at every update while the emote runs,
// since the animation controller resets flags every frame. It also plays reaction lines by emote
// identifier. Only enemies carry it.
#include <string_view>

#include "engine/core/Object.h"
#include "game/Components/AgentComponent.h"
#include "game/Components/ComponentSpeaker.h"

namespace Game::Settings
{
class EmoteSettings;
}

namespace Game::Gameplay
{

class EmotePoint;
class Enemy;

class ComponentEmotes : public AgentComponent
{
public:
    /// Its settings take emote points, it holds none and its pause has run out.
    bool IsReady() const { return GetIsReady(); }
    bool GetIsReady() const;
    Gameplay::EmotePoint* EmotePoint() const { return m_EmotePoint.Get(); }
    /// Holds the point (its owner becomes this enemy); with none, frees the held point, which rests.
    void SetEmotePoint(Gameplay::EmotePoint* point);
    /// Starts the emote at the held point: its duration, the pause, its line and its animation flag.
    void Activate();
    /// Ends the emote and frees the point.
    void Deactivate();
    /// The enemy may take the point: it holds none.
    bool IsValid(const Gameplay::EmotePoint* point) const;
    /// Plays the line of the emote settings with the identifier, when they exist; no animation.
    void ShowEmote(std::string_view emoteID);
    float ReactivationTime() const { return m_ReactivationTime; }
    float Duration() const { return m_Duration; }
    int AnimParamHash() const { return m_AnimParamHash; }

protected:
    void OnInitialize(Agent* agent) override;
    void OnUpdate(float frameTime) override;

private:
    void PlayEmoteSound(const Game::Settings::EmoteSettings* settings);

    float m_ReactivationTime = 0;
    float m_Duration = 0;
    Engine::Ref<Gameplay::EmotePoint> m_EmotePoint;
    int m_AnimParamHash = 0;
    Engine::Ref<Enemy> m_EnemyOwner;
};

} // namespace Game::Gameplay
