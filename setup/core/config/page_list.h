#pragma once
// The wizard's page list and its switches. The pages are walked in this
// order; the progress page and the closing step (no page of its own) are
// always on, every other page only when its switch is.

#include <array>
#include <cstddef>

enum class SetupPage : int {
  None = 0,
  Language = 1,
  Welcome = 2,
  License = 3,
  Readme = 4,
  UserInfo = 5,
  TargetDirectory = 6,
  ProgramGroup = 7,
  ProgramIconOptions = 8,
  Start = 9,
  Progress = 10,
  Finish = 11,
  Closing = 12,
};

constexpr int kPageCount = 12;

// The name of the variable that switches a page on ("DlgWelcomeDialog"), or
// null for the pages that are always on.
const char* PageSwitchVariable(SetupPage page);

class PageList {
public:
  // Every switchable page off; the first and current page is the progress
  // page.
  PageList();

  // Switching Progress or Closing off is ignored: they are always on.
  void SetOn(SetupPage page, bool on);
  bool IsOn(SetupPage page) const;

  // The first of pages Language to Start that is on, else Progress. Also
  // makes it the current page.
  void ChooseFirstPage();
  SetupPage FirstPage() const { return first_; }

  SetupPage CurrentPage() const { return current_; }
  // Pages outside the list are ignored.
  void SetCurrentPage(SetupPage page);
  // The first page after the current one that is on; None after the closing
  // step.
  SetupPage NextPage() const;
  // The nearest page before the current one that is on; None before the
  // first page that is on.
  SetupPage PreviousPage() const;

private:
  std::array<bool, kPageCount + 1> on_{};  // indexed by page number
  SetupPage first_ = SetupPage::Progress;
  SetupPage current_ = SetupPage::Progress;
};
