#pragma once
// Sets up the headless device from the command line: log level, random seed, clock, device facts and
// screen size.
#include "app/HostOptions.h"

namespace Host
{

void SetUpDevice(const HostOptions& options);

} // namespace Host
