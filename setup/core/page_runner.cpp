/*
 * Moves past the page by returning Next; on Finish each choice takes its box's initial state, or
 * false when the box is hidden.
 */
#include "core/page_runner.h"

#include "core/setup_config.h"
#include "ui/result_codes.h"

int WizardPagesPending::Run(SetupConfig& config, SetupPage page, int, HWND) {
  if (page == SetupPage::Finish) {
    config.SetViewReadmeChosen(config.ShowViewReadmeCheckBox() && config.ViewReadmeCheckedAtFirst());
    config.SetRunApplicationChosen(config.ShowRunApplicationCheckBox() && config.RunApplicationCheckedAtFirst());
  }
  return result::Next;
}
