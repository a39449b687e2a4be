#pragma once
// The process-wide pointer to the one SetupConfig. The entry point sets it
// right after construction and clears it before destruction; every other
// part of the installer reaches the configuration through it.

class SetupConfig;

SetupConfig* TheSetupConfig();
void PublishSetupConfig(SetupConfig* config);
