#pragma once
// The texts with which the installer's top-level handler reports a run that
// ended by an exception: the message box text and its caption. Formatting
// lives here, apart from the message box, so the texts can be checked
// without a window.

#include <cstdint>
#include <string>

#include "support/file_exception.h"

struct FailureReport {
  std::string text;
  std::string caption;
};

// A failed system step: "<message>, Error <code>" under "Exception". The code
// is shown as a signed number, as the report has always shown it.
FailureReport ReportSystemFailure(const char* message, std::uint32_t error);

// A file failure: "<code message>: \"<name>\"" under "Error".
FailureReport ReportFileFailure(const FileException& failure);

// Anything else: "Unknown" under "Exception".
FailureReport ReportUnknownFailure();
