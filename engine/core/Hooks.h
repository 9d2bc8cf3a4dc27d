#pragma once
// Calls a component hook so that an exception in one script never stops the frame.
#include <exception>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace Engine::Detail
{

template <class F>
void CallHook(Component* c, const char* hook, F&& f)
{
    try
    {
        f();
    }
    catch (const std::exception& e)
    {
        Log::Error(std::string(hook) + " failed on '" + c->Name() + "': " + e.what());
    }
    catch (...)
    {
        Log::Error(std::string(hook) + " failed on '" + c->Name() + "'");
    }
}

} // namespace Engine::Detail
