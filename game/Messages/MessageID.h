/*
 * Groups the bus identifiers into nested structs of compile-time text, so a sender and a receiver
 * can name the same constant and a mistyped name fails to compile. Matching depends on the text
 * alone, and the text does not always follow the constant's name. A new message needs a text no
 * other constant has, because receivers could not tell two equal ones apart. The views point at
 * string literals, which live as long as the program, so they can be stored without copying.
 */
#pragma once
// The identifiers of the message bus, one group per topic. Receivers and senders match them by value,
// so each text is kept exactly as the game has always sent it, odd spellings included.
#include <string_view>

namespace Game
{

// Serves only as a scope: the members are static constants, so no object is needed, and being
// constexpr they can sit in a header that many sources include.
struct MessageID
{
    struct User
    {
        // The bare topic word, without a dot. The other texts are written out in full and not
        // built from it, so changing a Root changes no message.
        static constexpr std::string_view Root = "user";
        static constexpr std::string_view InventoryChanged = "user.inventory.changed";
        // The name says imported but the text says loaded; look for "user.cloud.data.loaded" when
        // tracing this message.
        static constexpr std::string_view DataImported = "user.cloud.data.loaded";
        static constexpr std::string_view CloudDataEmpty = "user.cloud.data.empty";
        static constexpr std::string_view CloudDataSaved = "user.cloud.data.saved";
        // The text ends in "log", not "error", so a search for "error" among sent texts does not
        // find it.
        static constexpr std::string_view CloudDataError = "user.cloud.data.log";
        // Not the same message as Player::EquipChanged, whose text is "player.equip.changed"; a
        // receiver of one does not match the other.
        static constexpr std::string_view EquipChanged = "user.equip.changed";
        static constexpr std::string_view MissionsUnlocked = "user.missions.unlocked";
    };

    struct Player
    {
        static constexpr std::string_view Root = "player";
        static constexpr std::string_view Initialized = "player.initialized";
        static constexpr std::string_view Spawned = "player.spawned";
        // A separate text from Spawned, so a receiver that must react to both has to name both.
        static constexpr std::string_view Respawned = "player.respawned";
        static constexpr std::string_view Paralyzed = "player.paralyzed";
        // Catched, Died and Busted are three independent texts; matching one says nothing about
        // the others.
        static constexpr std::string_view Catched = "player.catched";
        static constexpr std::string_view Died = "player.died";
        static constexpr std::string_view Despawned = "player.despawned";
        static constexpr std::string_view InventoryItemTaken = "player.inventory.item.taken";
        static constexpr std::string_view InventoryItemRemoved = "player.inventory.item.removed";
        static constexpr std::string_view Busted = "player.busted";
        static constexpr std::string_view LivesChanged = "player.lives.changed";
        // Activation and deactivation are separate texts, so a receiver that follows the state
        // needs both this one and the next.
        static constexpr std::string_view SnakeCamActivated = "player.snake.cam.activated";
        static constexpr std::string_view SnakeCamDeactivated = "player.snake.cam.deactivated";
        static constexpr std::string_view DamageReceived = "player.damage.received";
        static constexpr std::string_view Heal = "player.heal";
        static constexpr std::string_view EquipChanged = "player.equip.changed";
        static constexpr std::string_view GadgetCollected = "player.gadget.collected";
        static constexpr std::string_view GadgetActivated = "player.gadget.activated";
        static constexpr std::string_view GadgetDeactivated = "player.gadget.deactivated";
        static constexpr std::string_view AmmoCollected = "player.ammo.collected";
        static constexpr std::string_view SneakAttackStateEnter = "player.sneak.attack.state.enter";
        static constexpr std::string_view SneakAttackStateLeave = "player.sneak.attack.state.leave";
        // The text has "chaged". A receiver that spells it "changed" in a literal compiles but
        // never matches.
        static constexpr std::string_view InvisibilityChanged = "player.invisibility.chaged";
        static constexpr std::string_view PulledFromObject = "player.pulled.from.object";
        static constexpr std::string_view Crouch = "player.crouch";
        static constexpr std::string_view StandUp = "player.stand.up";
        static constexpr std::string_view SpectatorModeChanged = "player.spectator.mode.changed";
        static constexpr std::string_view CrowbarDisabledEnemy = "player.crowbar.disabled.enemy";
        // The name says added, the text "assigned". Weapon::Obtained is a different message, under
        // the "weapon" root.
        static constexpr std::string_view WeaponAdded = "player.weapon.assigned";
        // This and the next two share the spelling "interction"; changing it in one place only
        // would part senders from receivers that use literals.
        static constexpr std::string_view InteractionFailedItemRequired = "player.interction.failed.item.required";
        static constexpr std::string_view InteractionFailedToolRequired = "player.interction.failed.tool.required";
        static constexpr std::string_view InteractionBlocked = "player.interction.blocked";
    };

    struct Agent
    {
        static constexpr std::string_view Root = "agent";
        static constexpr std::string_view Dead = "agent.dead";
    };

    struct HUD
    {
        static constexpr std::string_view Root = "hud";
        // "pausemenu" and "dropitem" are single words here, while texts such as
        // "hud.show.vision.shade" put a dot between words.
        static constexpr std::string_view PauseMenuRequest = "hud.pausemenu.request";
        static constexpr std::string_view DropItemRequest = "hud.dropitem.request";
        // The text has "scree", without the n. It is also unrelated to the vision shade pair
        // below, which has its own texts.
        static constexpr std::string_view ScreenShade = "hud.scree.shade";
        // These two radar requests belong to the "hud" root; the texts that start with "radar" are
        // in Scan.
        static constexpr std::string_view RadarShowItem = "hud.radar.show.item";
        static constexpr std::string_view RadarHideItem = "hud.radar.hide.item";
        static constexpr std::string_view ShowVisionShade = "hud.show.vision.shade";
        static constexpr std::string_view HideVisionShade = "hud.hide.vision.shade";
        static constexpr std::string_view ShowGadgets = "hud.show.gadgets";
        static constexpr std::string_view HideGadgets = "hud.hide.gadgets";
        static constexpr std::string_view ShowMovementControls = "hud.show.movement.controls";
        static constexpr std::string_view HideMovementControls = "hud.hide.movement.controls";
        // Has no lock counterpart in this group, unlike the show and hide texts, which come in
        // pairs.
        static constexpr std::string_view UnlockControl = "hud.unlock.control";
        static constexpr std::string_view ShowControl = "hud.show.control";
        static constexpr std::string_view HideControl = "hud.hide.control";
        static constexpr std::string_view ShowCountdown = "hud.show.countdown";
        static constexpr std::string_view HideCountdown = "hud.hide.countdown";
    };

    struct Input
    {
        static constexpr std::string_view Root = "input";
        static constexpr std::string_view TouchInitialized = "input.touch.initialized";
        static constexpr std::string_view DebugRequest = "input.debug.request";
    };

    struct Weapon
    {
        static constexpr std::string_view Root = "weapon";
        static constexpr std::string_view Obtained = "weapon.obtained";
        static constexpr std::string_view Arming = "weapon.arming";
        static constexpr std::string_view Armed = "weapon.armed";
        static constexpr std::string_view Disarming = "weapon.disarming";
        static constexpr std::string_view Disarmed = "weapon.disarmed";
        static constexpr std::string_view AmmoLoaded = "weapon.ammo.loaded";
        // The name is in the present but the text is "weapon.changed", so the name alone does not
        // tell a reader what is sent.
        static constexpr std::string_view Changing = "weapon.changed";
    };

    struct Enemy
    {
        static constexpr std::string_view Root = "enemy";
        static constexpr std::string_view Spawned = "enemy.spawned";
        // The text has "despaned", unlike "player.despawned", so the enemy text cannot be formed
        // by swapping the root of the player's.
        static constexpr std::string_view Despawned = "enemy.despaned";
        static constexpr std::string_view Attack = "enemy.attack";
        // Named Killed, but sent as "enemy.koncked.down"; both the wording and the letter order
        // differ from what the name suggests.
        static constexpr std::string_view Killed = "enemy.koncked.down";
        static constexpr std::string_view Reanimated = "enemy.reanimated";
        static constexpr std::string_view Alerted = "enemy.alerted";
        // This group has no text for the end of dizziness, so a receiver cannot learn of it from
        // here.
        static constexpr std::string_view DizzinessStarted = "enemy.dizziness.started";
    };

    // Mission, Quest and Objective each have a "failed" text, told apart only by the first word:
    // "mission.failed" does not equal "quest.failed".
    struct Mission
    {
        static constexpr std::string_view Root = "mission";
        static constexpr std::string_view Started = "mission.started";
        static constexpr std::string_view Finished = "mission.finished";
        static constexpr std::string_view Failed = "mission.failed";
        static constexpr std::string_view Message = "mission.message";
    };

    struct HidingPlace
    {
        // Written with a capital P. Comparing string views is case-sensitive, so "hidingplace"
        // would not match.
        static constexpr std::string_view Root = "hidingPlace";
        static constexpr std::string_view AreaEnter = "hidingPlace.area.enter";
        static constexpr std::string_view AreaLeave = "hidingPlace.area.leave";
        // The player is the subject, yet the text starts with "hidingPlace"; a filter on the
        // "player" root passes it by.
        static constexpr std::string_view PlayerEnter = "hidingPlace.player.enter";
        static constexpr std::string_view PlayerLeave = "hidingPlace.player.leave";
    };

    struct InteractiveObject
    {
        // Mixed case as in HidingPlace, and one word without a dot between its parts.
        static constexpr std::string_view Root = "interactiveObject";
        static constexpr std::string_view Enter = "interactiveObject.enter";
        static constexpr std::string_view Leave = "interactiveObject.leave";
        static constexpr std::string_view Activated = "interactiveObject.activated";
    };

    struct Loot
    {
        static constexpr std::string_view Root = "loot";
        // Loot, Pickup and Chest each have their own "collected" text, so counting all three kinds
        // takes three identifiers.
        static constexpr std::string_view Collected = "loot.collected";
    };

    struct Pickup
    {
        static constexpr std::string_view Root = "pickup";
        static constexpr std::string_view Collected = "pickup.collected";
    };

    struct Quest
    {
        static constexpr std::string_view Root = "quest";
        static constexpr std::string_view Started = "quest.started";
        static constexpr std::string_view Finished = "quest.finished";
        static constexpr std::string_view Failed = "quest.failed";
        static constexpr std::string_view Abandoned = "quest.abandoned";
    };

    struct Objective
    {
        static constexpr std::string_view Root = "objective";
        // The name is Active but the text is "objective.activated", the counterpart of
        // "objective.deactivated".
        static constexpr std::string_view Active = "objective.activated";
        static constexpr std::string_view Deactivated = "objective.deactivated";
        static constexpr std::string_view Failed = "objective.failed";
        // Completed is sent as "objective.finished", in line with the mission and quest texts and
        // not with its own name.
        static constexpr std::string_view Completed = "objective.finished";
    };

    struct Tutorial
    {
        static constexpr std::string_view Root = "tutorial";
        static constexpr std::string_view Started = "tutorial.started";
        static constexpr std::string_view Finished = "tutorial.finished";
        static constexpr std::string_view ShowHint = "tutorial.show.hint";
    };

    struct Noise
    {
        static constexpr std::string_view Root = "noise";
        static constexpr std::string_view Appeared = "noise.appeared";
    };

    struct Trap
    {
        static constexpr std::string_view Root = "trap";
        static constexpr std::string_view Triggered = "trap.triggered";
    };

    struct Options
    {
        static constexpr std::string_view Root = "options";
        static constexpr std::string_view LookSensitivityChanged = "options.look.sensitivity.changed";
        static constexpr std::string_view MusicVolumeChanged = "options.music.volume.changed";
        static constexpr std::string_view QualityChanged = "options.quality.changed";
    };

    struct Security
    {
        static constexpr std::string_view Root = "security";
        static constexpr std::string_view Alarmed = "security.alarmed";
        // Ability and Objective have a Deactivated as well; the root in the text keeps the three
        // apart.
        static constexpr std::string_view Deactivated = "security.deactivated";
        static constexpr std::string_view StartSpy = "security.start.spy";
        static constexpr std::string_view StopSpy = "security.stop.spy";
    };

    struct Scan
    {
        // The struct is Scan but its root is "radar", so code that derives a root from the
        // struct's name would get it wrong.
        static constexpr std::string_view Root = "radar";
        static constexpr std::string_view Contact = "radar.contact";
        // "radar.contact" is the beginning of this text, so the two must be compared whole: a
        // prefix test for Contact would also accept a lost contact.
        static constexpr std::string_view ContactLost = "radar.contact.lost";
        static constexpr std::string_view Disabled = "radar.disabled";
    };

    struct Ability
    {
        static constexpr std::string_view Root = "ability";
        static constexpr std::string_view Generated = "ability.generated";
        static constexpr std::string_view Ready = "ability.ready";
        static constexpr std::string_view Unlocked = "ability.unlocked";
        static constexpr std::string_view Activated = "ability.activated";
        static constexpr std::string_view Deactivated = "ability.deactivated";
    };

    struct Booster
    {
        static constexpr std::string_view Root = "booster";
        static constexpr std::string_view Added = "booster.added";
        static constexpr std::string_view Removed = "booster.removed";
    };

    struct Secret
    {
        static constexpr std::string_view Root = "secret";
        static constexpr std::string_view Discovered = "secret.discovered";
    };

    // Inside MessageID, after this point, Game means this struct and no longer the enclosing
    // namespace; code here that needs the namespace has to write ::Game.
    struct Game
    {
        static constexpr std::string_view Root = "game";
        static constexpr std::string_view ShowMessage = "game.show.message";
        // Independent of ShowMessage: neither text begins with the other, so even a prefix test
        // keeps them apart.
        static constexpr std::string_view ShowSimpleMessage = "game.show.simple.message";
    };

    struct Hacking
    {
        static constexpr std::string_view Root = "hacking";
        // The name is Start, the text "hacking.request".
        static constexpr std::string_view Start = "hacking.request";
    };

    struct Chest
    {
        static constexpr std::string_view Root = "chest";
        static constexpr std::string_view Collected = "chest.collected";
    };

    struct Lock
    {
        static constexpr std::string_view Root = "lock";
        // These two have always been sent without their root.
        static constexpr std::string_view LockpickingStarted = ".lockpicking.started";
        // Starts with the dot itself, so a test for texts beginning with "lock" rejects it,
        // although it accepts the constants below.
        static constexpr std::string_view LockpickingEnded = ".lockpicking.ended";
        // The words are in another order than in the name, and from here the group joins words by
        // capitals instead of dots.
        static constexpr std::string_view ButtonUnlockClicked = "lock.unlockButtonClicked";
        static constexpr std::string_view GameSuccessCompleted = "lock.gameSuccessCompleted";
        static constexpr std::string_view GameOver = "lock.gameOver";
        static constexpr std::string_view ColumnUnlocked = "lock.columnUnlocked";
        static constexpr std::string_view Break = "lock.break";
        static constexpr std::string_view Collision = "lock.collision";
    };

    struct Monetization
    {
        // A root with no messages under it.
        static constexpr std::string_view Root = "monetization";
    };
};

} // namespace Game
