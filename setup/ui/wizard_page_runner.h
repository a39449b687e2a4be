#pragma once
// WizardPages: the page runner that shows the real wizard pages. The driver
// asks it for each page in turn; it makes that page's dialog factory and
// runs the page's dialog resource with RunDialog.

#include "core/page_runner.h"

class WizardPages : public PageRunner {
public:
  int Run(SetupConfig& config, SetupPage page, int resource, HWND parent) override;
};
