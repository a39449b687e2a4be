/*
 * Pins down the report texts and captions built from a message with an error code, from a
 * FileException, or for an unknown failure. Also checks the message that each FileException code
 * maps to.
 */
#include "support/failure_report.h"

#include <gtest/gtest.h>

namespace {

TEST(FailureReport, SystemFailureShowsMessageAndSignedErrorUnderException) {
  // The text joins the message and the code as ", Error <code>", and the caption is "Exception".
  const FailureReport report = ReportSystemFailure("Couldn't initialize COM", 5);
  EXPECT_EQ(report.text, "Couldn't initialize COM, Error 5");
  EXPECT_EQ(report.caption, "Exception");
  // The report has always printed the code with %d.
  EXPECT_EQ(ReportSystemFailure("RegisterClassEx", 0x80004005u).text, "RegisterClassEx, Error -2147467259");
}

TEST(FailureReport, FileFailureQuotesTheNameUnderError) {
  const FailureReport report = ReportFileFailure(FileException("lang.dat", FileException::CannotOpen));
  EXPECT_EQ(report.text, "Can not open file: \"lang.dat\"");
  EXPECT_EQ(report.caption, "Error");
}

TEST(FailureReport, AnythingElseIsUnknown) {
  const FailureReport report = ReportUnknownFailure();
  EXPECT_EQ(report.text, "Unknown");
  EXPECT_EQ(report.caption, "Exception");
}

// Codes 0 to 6 each have their own message. Codes 7, 9 and -1 show that any other value, above or
// below that range, falls to "Unknown error", while Code() still returns the value given.
TEST(FileException, EveryCodeHasItsMessage) {
  const struct {
    std::int32_t code;
    const char* message;
  } cases[] = {
      {0, "No error occurred"},
      {1, "File not found"},
      {2, "Can not open file"},
      {3, "There was an error in read operation"},
      {4, "There was an error trying to set the file pointer"},
      {5, "The disk is full"},
      {6, "The end of file was reached"},
      {7, "Unknown error"},
      {9, "Unknown error"},
      {-1, "Unknown error"},
  };
  for (const auto& c : cases) {
    const FileException failure("setup.zip", c.code);
    EXPECT_STREQ(failure.Message(), c.message) << "code " << c.code;
    EXPECT_EQ(failure.Code(), c.code);
    EXPECT_EQ(failure.Name(), "setup.zip");
  }
}

// An unknown code still gets the quoted file name appended, in the same form as a known one.
TEST(FileException, UnknownCodeReportsUnknownErrorWithTheName) {
  EXPECT_EQ(ReportFileFailure(FileException("C:\\App\\error.log", 9)).text, "Unknown error: \"C:\\App\\error.log\"");
}

}  // namespace
