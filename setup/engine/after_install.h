#pragma once
// The script's after-install program: expanded with the variables as they
// stand at the end of the installation, then started and waited for as its
// row says. Its result is of no consequence.

class SetupConfigCore;

// Does nothing when the script names no after-install program.
void RunAfterInstallProgram(SetupConfigCore& config);
