/*
 * Tests PageList, which keeps an on/off switch per SetupPage, picks the first shown page in
 * ChooseFirstPage, and answers NextPage and PreviousPage relative to the page last given to
 * SetCurrentPage. The two walk helpers act like the wizard: they move the current page, ask for
 * its neighbour and stop at SetupPage::None. Progress and Closing stay on whatever is switched, so
 * every walk passes through them.
 */
#include "core/config/page_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Reads FirstPage, so ChooseFirstPage must have run first. Each step moves the current page before
// asking again; without that, NextPage would keep answering for the same page.
std::vector<SetupPage> WalkForward(PageList& pages) {
  std::vector<SetupPage> walk;
  pages.SetCurrentPage(pages.FirstPage());
  walk.push_back(pages.FirstPage());
  for (SetupPage next; (next = pages.NextPage()) != SetupPage::None;) {
    walk.push_back(next);
    pages.SetCurrentPage(next);
  }
  return walk;
}

// Mirrors WalkForward backwards. The result begins with from itself, followed by each earlier
// shown page.
std::vector<SetupPage> WalkBackFrom(PageList& pages, SetupPage from) {
  std::vector<SetupPage> walk{from};
  pages.SetCurrentPage(from);
  for (SetupPage previous; (previous = pages.PreviousPage()) != SetupPage::None;) {
    walk.push_back(previous);
    pages.SetCurrentPage(previous);
  }
  return walk;
}

using P = SetupPage;

// With no optional page on, the first page falls through to Progress. Walking back from Closing
// stops after Progress, because nothing comes before it.
TEST(PageList, NothingSwitchedOnLeavesProgressAndClosing) {
  PageList pages;
  pages.ChooseFirstPage();
  EXPECT_EQ(pages.FirstPage(), P::Progress);
  EXPECT_EQ(WalkForward(pages), (std::vector<P>{P::Progress, P::Closing}));
  EXPECT_EQ(WalkBackFrom(pages, P::Closing), (std::vector<P>{P::Closing, P::Progress}));
}

// The pages are switched on out of order, yet the walk follows list order: License,
// TargetDirectory, Start, then the fixed Progress, then Finish and Closing. The backward walk is
// exactly the reverse.
TEST(PageList, WalksTheSwitchedOnPagesInListOrderBothWays) {
  PageList pages;
  for (P page : {P::Finish, P::License, P::Start, P::TargetDirectory}) pages.SetOn(page, true);
  pages.ChooseFirstPage();
  EXPECT_EQ(pages.FirstPage(), P::License);
  EXPECT_EQ(pages.CurrentPage(), P::License);
  const std::vector<P> forward = {P::License, P::TargetDirectory, P::Start, P::Progress, P::Finish, P::Closing};
  EXPECT_EQ(WalkForward(pages), forward);
  EXPECT_EQ(WalkBackFrom(pages, P::Closing), std::vector<P>(forward.rbegin(), forward.rend()));
}

// Readme is the only optional page on, so it is the first page and has no previous page. Closing
// has no next page either.
TEST(PageList, FirstShownPageHasNoPreviousAndClosingHasNoNext) {
  PageList pages;
  pages.SetOn(P::Readme, true);
  pages.ChooseFirstPage();
  EXPECT_EQ(pages.PreviousPage(), P::None) << "Back on the first page ends the setup";
  pages.SetCurrentPage(P::Closing);
  EXPECT_EQ(pages.NextPage(), P::None);
}

// Casting the numbers 1 to kPageCount to SetupPage gives every page, and the walk returns them in
// number order. So list order equals enum order, starting at 1.
TEST(PageList, EveryPageSwitchedOnWalksTheWholeList) {
  PageList pages;
  for (int number = 1; number <= kPageCount; ++number) pages.SetOn(static_cast<P>(number), true);
  pages.ChooseFirstPage();
  const std::vector<P> walk = WalkForward(pages);
  ASSERT_EQ(walk.size(), static_cast<std::size_t>(kPageCount));
  for (int number = 1; number <= kPageCount; ++number) EXPECT_EQ(walk[number - 1], static_cast<P>(number));
}

// SetOn ignores any attempt to switch Progress or Closing off, or to switch None on. For an
// ordinary page such as Welcome, the last call wins.
TEST(PageList, ProgressAndClosingCannotBeSwitchedOff) {
  PageList pages;
  pages.SetOn(P::Progress, false);
  pages.SetOn(P::Closing, false);
  pages.SetOn(P::None, true);
  EXPECT_TRUE(pages.IsOn(P::Progress));
  EXPECT_TRUE(pages.IsOn(P::Closing));
  EXPECT_FALSE(pages.IsOn(P::None));
  pages.SetOn(P::Welcome, true);
  pages.SetOn(P::Welcome, false);
  EXPECT_FALSE(pages.IsOn(P::Welcome));
}

// Progress and Closing have no switch variable, since they cannot be switched off. Every other
// page's variable is "Dlg" followed by its DIALOGS key.
TEST(PageList, SwitchVariablesCarryDlgBeforeTheDialogsKey) {
  EXPECT_STREQ(PageSwitchVariable(P::Welcome), "DlgWelcomeDialog");
  EXPECT_STREQ(PageSwitchVariable(P::ProgramIconOptions), "DlgProgramIconOptionsDialog");
  EXPECT_STREQ(PageSwitchVariable(P::Finish), "DlgFinishDialog");
  EXPECT_EQ(PageSwitchVariable(P::Progress), nullptr);
  EXPECT_EQ(PageSwitchVariable(P::Closing), nullptr);
}

}  // namespace
