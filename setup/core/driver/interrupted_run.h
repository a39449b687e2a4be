#pragma once
// The start of setup.exe finishes first what an earlier run of the product
// left: an installation cut off before it ended (a power cut, a killed
// process, a crash) is taken back, newest change first, the way a Cancel
// would, before this run asks or changes anything.

class RunLog;
class SetupConfigCore;

// Takes back the cut-off run, if there is one, and says so: a line in the
// log when there is one, and one message when `showMessage`. Called while
// the product's lock is held, so that no running installation is taken
// for a cut-off one.
void TakeBackCutOffRun(const SetupConfigCore& config, RunLog* log, bool showMessage);
