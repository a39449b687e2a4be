/*
 * Takes back a run that was cut off before it ended, using its journal, and then reports it. The
 * report goes to the run log when one is given, and into a message box only when asked for, naming
 * each item that could not be put back.
 */
#include "core/driver/interrupted_run.h"

#include <windows.h>

#include <string>

#include "core/config/language_text.h"
#include "core/config/setup_config_core.h"
#include "engine/journal_store.h"
#include "support/run_log.h"
#include "support/wide_text.h"

void TakeBackCutOffRun(const SetupConfigCore& config, RunLog* log, bool showMessage) {
  const InterruptedRun taken = TakeBackInterruptedRun(config.ProductName());
  if (!taken.found) return;
  if (log) {
    log->Line("An installation of " + config.ProductName() + " was cut off before it ended; its " +
              std::to_string(taken.changes) + " journaled changes are taken back.");
    for (const std::string& item : taken.notTakenBack) log->Line("Could not be put back: " + item);
  }
  if (!showMessage) return;
  ScreenText text = config.FormatScreenMessage(message::InterruptedRunTakenBack, config.ProductName());
  if (!taken.notTakenBack.empty()) {
    text.Append("\n\n", kSystemCodePage);
    text.Append(config.ScreenMessage(message::NotPutBack));
    for (const std::string& item : taken.notTakenBack) text.Append("\n" + item, kSystemCodePage);
  }
  ScreenText caption = config.ScreenMessage(message::RequirementCaption);
  // An empty translated caption falls back to "Setup".
  if (caption.Empty()) caption = ScreenText("Setup");
  // The icon is a warning only when some item could not be put back; otherwise it is an
  // information icon.
  ShowMessageBox(nullptr, text, caption,
                 MB_OK | MB_SETFOREGROUND | (taken.notTakenBack.empty() ? MB_ICONINFORMATION : MB_ICONWARNING));
}
