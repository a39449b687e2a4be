#include "support/failure_report.h"

FailureReport ReportSystemFailure(const char* message, std::uint32_t error) {
  // Built with std::string rather than a fixed buffer: a message of any
  // length fits, and nothing is cut or overrun.
  std::string text = message ? message : "";
  text += ", Error ";
  text += std::to_string(static_cast<std::int32_t>(error));
  return {text, "Exception"};
}

FailureReport ReportFileFailure(const FileException& failure) {
  std::string text = failure.Message();
  text += ": \"";
  text += failure.Name();
  text += "\"";
  return {text, "Error"};
}

FailureReport ReportUnknownFailure() { return {"Unknown", "Exception"}; }
