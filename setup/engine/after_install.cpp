/*
 * Runs the script's after-install command on an expanded copy, so the configuration's own row
 * stays unexpanded.
 */
#include "engine/after_install.h"

#include <string>

#include "core/config/setup_config_core.h"
#include "engine/program_run.h"

void RunAfterInstallProgram(SetupConfigCore& config) {
  const std::string* command = config.AfterInstallCommand();
  if (!command) return;
  std::string row = *command;
  config.ExpandVariables(row);
  ProgramRun(row).Execute();
}
