#pragma once
// Materials are render state; the asset layer loads them through this name.
#include "engine/render/Material.h"
