// The game library; its folders hold the game itself.
namespace Game
{
}
