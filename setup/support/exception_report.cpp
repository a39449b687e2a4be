/*
 * Turns a stored exception into its report by rethrowing it and catching each known type in turn.
 */
#include "support/exception_report.h"

#include "support/file_exception.h"
#include "support/win_exception.h"

FailureReport ReportException(std::exception_ptr failure) {
  // rethrow_exception must not be given a null pointer, so that case is answered first.
  if (!failure) return ReportUnknownFailure();
  try {
    std::rethrow_exception(failure);
  } catch (const WinException& e) {
    return ReportSystemFailure(e.Message(), e.Error());
  } catch (const FileException& e) {
    return ReportFileFailure(e);
  } catch (...) {
    return ReportUnknownFailure();
  }
}
