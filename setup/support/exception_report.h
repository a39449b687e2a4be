#pragma once
// Chooses the report of a caught exception for the top-level handler:
// WinException and FileException have their own texts, anything else is
// "Unknown". Taking an exception_ptr lets a handler report a failure carried
// over from another thread as well as the one it is handling.

#include <exception>

#include "support/failure_report.h"

FailureReport ReportException(std::exception_ptr failure);
