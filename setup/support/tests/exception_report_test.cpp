/*
 * Checks that ReportException turns a caught exception into a text and a caption. A WinException
 * keeps the system error that was set when it was constructed, and a FileException gets its quoted
 * name under "Error". Anything else reads "Unknown" under "Exception", including a thread error, a
 * standard exception, a thrown int and a null pointer.
 */
#include "support/exception_report.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/thread.h"
#include "support/win_exception.h"

namespace {

// Runs the callable and reports what it throws. The fallback report for a callable that throws
// nothing makes every comparison after it fail visibly.
template <typename Throw>
FailureReport ReportOf(Throw throwIt) {
  try {
    throwIt();
  } catch (...) {
    return ReportException(std::current_exception());
  }
  return {"<nothing thrown>", ""};
}

TEST(WinException, TakesTheSystemErrorOfTheMomentItIsMade) {
  ::SetLastError(ERROR_ACCESS_DENIED);
  const WinException failure("Couldn't initialize COM");
  ::SetLastError(0);
  EXPECT_EQ(failure.Error(), static_cast<std::uint32_t>(ERROR_ACCESS_DENIED));
  EXPECT_STREQ(failure.Message(), "Couldn't initialize COM");
}

TEST(ExceptionReport, EachKindOfFailureGetsItsReport) {
  const FailureReport win = ReportOf([] {
    ::SetLastError(5);
    throw WinException("Couldn't initialize COM");
  });
  EXPECT_EQ(win.text, "Couldn't initialize COM, Error 5");
  EXPECT_EQ(win.caption, "Exception");

  const FailureReport file = ReportOf([] { throw FileException("lang.dat", FileException::CannotOpen); });
  EXPECT_EQ(file.text, "Can not open file: \"lang.dat\"");
  EXPECT_EQ(file.caption, "Error");

  for (const FailureReport& other :
       {ReportOf([] { throw thread::Thread::Error("Can't create thread."); }),
        ReportOf([] { throw std::runtime_error("x"); }), ReportOf([] { throw 42; }), ReportException(nullptr)}) {
    EXPECT_EQ(other.text, "Unknown");
    EXPECT_EQ(other.caption, "Exception");
  }
}

}  // namespace
