// What the module's other exports need of a control handle made by tarnel_create.
#pragma once

#include "control/control.h"

namespace tarnel {

// The control of a handle tarnel_create returned and tarnel_destroy has not released.
CtarnelCtrl& controlOfHandle(void* handle);
// Forgets what the lab kept of the control (lab_bindings.cc), before the control goes.
void dropLabRuns(const void* handle);

}  // namespace tarnel
