/*
 * Tracks which wizard pages are on and walks them in page-number order. A bool array indexed by
 * page number holds the switches. The constructor sets Progress and Closing, and SetOn never
 * clears them. ChooseFirstPage must run once the switches are set, because it fixes both the first
 * and the current page. NextPage and PreviousPage step from the current page, which SetCurrentPage
 * moves.
 */
#include "core/config/page_list.h"

namespace {

// Slot 0 belongs to None, so only numbers 1 to 12 index on_; this check keeps SetOn, IsOn and
// SetCurrentPage inside the array.
bool IsListed(SetupPage page) {
  const int number = static_cast<int>(page);
  return number >= 1 && number <= kPageCount;
}

bool IsAlwaysOn(SetupPage page) { return page == SetupPage::Progress || page == SetupPage::Closing; }

}  // namespace

const char* PageSwitchVariable(SetupPage page) {
  switch (page) {
    case SetupPage::Language: return "DlgLanguageDialog";
    case SetupPage::Welcome: return "DlgWelcomeDialog";
    case SetupPage::License: return "DlgLicenseDialog";
    case SetupPage::Readme: return "DlgReadmeDialog";
    case SetupPage::UserInfo: return "DlgUserInfoDialog";
    case SetupPage::TargetDirectory: return "DlgTargetDirectoryDialog";
    case SetupPage::ProgramGroup: return "DlgProgramGroupDialog";
    case SetupPage::ProgramIconOptions: return "DlgProgramIconOptionsDialog";
    case SetupPage::Start: return "DlgStartDialog";
    case SetupPage::Finish: return "DlgFinishDialog";
    default: return nullptr;
  }
}

PageList::PageList() {
  on_[static_cast<int>(SetupPage::Progress)] = true;
  on_[static_cast<int>(SetupPage::Closing)] = true;
}

void PageList::SetOn(SetupPage page, bool on) {
  if (IsListed(page) && !IsAlwaysOn(page)) on_[static_cast<int>(page)] = on;
}

bool PageList::IsOn(SetupPage page) const { return IsListed(page) && on_[static_cast<int>(page)]; }

void PageList::ChooseFirstPage() {
  first_ = SetupPage::Progress;
  // Only Language to Start are searched, so with every early page off the run starts at Progress.
  for (int number = static_cast<int>(SetupPage::Language); number <= static_cast<int>(SetupPage::Start); ++number) {
    if (on_[number]) {
      first_ = static_cast<SetupPage>(number);
      break;
    }
  }
  current_ = first_;
}

void PageList::SetCurrentPage(SetupPage page) {
  if (IsListed(page)) current_ = page;
}

SetupPage PageList::NextPage() const {
  // For example, from Start (9) this gives Progress (10) or an earlier-numbered page that is on;
  // from Closing (12) the loop is empty and gives None.
  for (int number = static_cast<int>(current_) + 1; number <= kPageCount; ++number)
    if (on_[number]) return static_cast<SetupPage>(number);
  return SetupPage::None;
}

SetupPage PageList::PreviousPage() const {
  for (int number = static_cast<int>(current_) - 1; number >= 1; --number)
    if (on_[number]) return static_cast<SetupPage>(number);
  return SetupPage::None;
}
