#pragma once
// call_script lives with the engine's lookup by name now.
#include "platform/script_lookup.h"
