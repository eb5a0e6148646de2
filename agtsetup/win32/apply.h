// Plans applied to this machine: the removal steps of the hooks, the INI
// defaults and the DMI registration are all lists of actions
// (agtsetup/plan.h), carried out here one by one, in order. A failed action
// only skips itself; whatever a removal step does not find it skips, so
// every step can run any number of times.
#pragma once

#include "agtsetup/plan.h"
#include "agtsetup/removal_plan.h"

namespace agtsetup::win32 {

// Carries out every action of the plan, in order. Registry actions that
// follow one another on one key share one open of it; from the first
// registry action on, a plan of registry actions allocates nothing, so a
// failed allocation never leaves it half-applied.
void Apply(const ActionList& plan);

// Plans one removal step against the live machine and applies it.
void RunStep(Step step);

}  // namespace agtsetup::win32
