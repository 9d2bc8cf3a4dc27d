/*
 * Gives each hint an explicit number, running without gaps from None at 0 to SpottedByGuard at 30,
 * so that adding or moving an entry leaves the other values unchanged; a value-initialised
 * variable holds None.
 */
#pragma once
// The hints the tutorial-hint view can show.

namespace Game::GUI
{

enum class EGameplayHintType : int
{
    None = 0,
    Greeting = 1,
    DeviceHolding = 2,
    ObjectiveNavigation = 3,
    InteractionPickup = 4,
    Crouch = 5,
    Diggin = 6,
    StandUp = 7,
    PickUpCrowbar = 8,
    BreakShaftDoor = 9,
    CrouchAndFollowObjective = 10,
    Lockpick = 11,
    AvoidCameras = 12,
    DisableSecurity = 13,
    UseStealthMode = 14,
    UseHidingPlaces = 15,
    BreakElevatorDoor = 16,
    FollowObjective = 17,
    DisableGuard = 18,
    Exit = 19,
    Options = 20,
    Dash = 21,
    Minimap = 22,
    WeaponControl = 23,
    InteractionFailedItemRequired = 24,
    InteractionFailedToolRequired = 25,
    InteractionBlocked = 26,
    InGameInventory = 27,
    Lean = 28,
    AlarmTriggered = 29,
    SpottedByGuard = 30
};

} // namespace Game::GUI
