#pragma once
// WizardPages: the page runner that shows the real wizard pages. The driver
// asks it for each page in turn; it makes that page's dialog factory and
// runs the page's dialog resource with RunDialog. The progress page gets
// the runner's worker starter.

#include "core/driver/page_runner.h"
#include "ui/wizard_pages_install.h"

class WizardPages : public PageRunner {
public:
  explicit WizardPages(InstallWorkerStarter starter) : starter_(std::move(starter)) {}
  int Run(SetupConfig& config, SetupPage page, int resource, HWND parent) override;

private:
  InstallWorkerStarter starter_;
};
