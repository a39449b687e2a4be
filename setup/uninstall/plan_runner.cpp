#include "uninstall/plan_runner.h"

#include <windows.h>

#include "engine/program_run.h"
#include "support/registry_keys.h"

PlanRunner::PlanRunner(std::vector<RemovalStep> plan, SharedFileQuestion askAboutSharedFile)
    : plan_(std::move(plan)), askAboutSharedFile_(std::move(askAboutSharedFile)) {}

bool PlanRunner::RunBeforeUninstall() {
  bool succeeded = true;
  for (const RemovalStep& step : plan_)
    if (step.kind == StepKind::RunBeforeUninstall && !ProgramRun(step.text).Execute()) succeeded = false;
  return succeeded;
}

void PlanRunner::RunNextStep() {
  if (Finished()) return;
  Run(plan_[next_++]);
}

void PlanRunner::Note(Outcome outcome, const RemovalStep& step) {
  // Keys kept because they hold what others made stay on purpose. What
  // goes at the restart is listed from the restart schedule.
  if (outcome == Outcome::AtRestart) leftSomething_ = true;
  if (outcome == Outcome::Failed) NoteNotRemoved(DescribeStep(step));
}

void PlanRunner::NoteNotRemoved(const std::string& item) {
  leftSomething_ = true;
  notRemoved_.push_back(item);
}

void PlanRunner::NoteRefused(const std::vector<std::string>& items) {
  for (const std::string& item : items) NoteNotRemoved(item);
}

LeftBehind PlanRunner::Left() const {
  return LeftBehind{WaitingForRestart(schedule_.Paths(), schedule_.AfterExit()), notRemoved_};
}

void PlanRunner::Run(const RemovalStep& step) {
  switch (step.kind) {
    case StepKind::RunBeforeUninstall:
      // Run before the first step by RunBeforeUninstall.
      break;
    case StepKind::Unregister:
      // A shared file another program still counts on stays registered
      // for it: only the release that takes its count to zero unregisters.
      if (SharedCountAfterRelease(ReadSharedCount(step.path)) == 0) UnregisterFile(step.path);
      break;
    case StepKind::RemoveFont: Note(RemoveFont(step.path, step.name, schedule_), step); break;
    case StepKind::ReleaseSharedFile: ReleaseSharedFile(step.path); break;
    case StepKind::RemoveFile:
      // Any file row may ask for a shared count, and the log does not say
      // which did: a file that is counted is let go of like a shared file,
      // so that a copy another program counts on is never deleted.
      if (ReadSharedCount(step.path))
        ReleaseSharedFile(step.path);
      else
        Note(DeleteFileOrSchedule(step.path, schedule_), step);
      break;
    case StepKind::DeleteLog: Note(DeleteFileOrSchedule(step.path, schedule_), step); break;
    case StepKind::RemoveSelf:
      // A running program cannot delete its own file: it goes once the
      // uninstaller has ended. This is expected and not reported.
      schedule_.ScheduleAfterExit(step.path);
      break;
    case StepKind::DeleteValue: Note(DeleteRegistryValue(step.hive, step.key, step.name), step); break;
    case StepKind::RestoreValue:
      Note(RestoreRegistryValue(step.hive, step.key, step.name, step.valueType, step.data), step);
      break;
    case StepKind::DeleteKey: Note(DeleteRegistryKeyIfEmpty(step.hive, step.key), step); break;
    case StepKind::RemoveFolder: {
      // A folder that goes later holds only what goes then too (the
      // uninstaller itself, or files in use that were reported already).
      // A folder kept holds files the user can delete by hand: reported,
      // unless all it holds are shared files the user chose to keep.
      const Outcome outcome = RemoveFolderOrSchedule(step.path, schedule_);
      if (outcome == Outcome::Kept && FolderHoldsOnly(step.path, keptOnPurpose_))
        keptOnPurpose_.push_back(step.path);
      else if (outcome == Outcome::Kept || outcome == Outcome::Failed)
        NoteNotRemoved(step.path);
      else if (outcome == Outcome::AtRestart)
        leftSomething_ = true;
      break;
    }
  }
}

void PlanRunner::ReleaseSharedFile(const std::string& path) {
  const std::optional<std::int64_t> count = ReadSharedCount(path);
  const std::uint32_t remaining = SharedCountAfterRelease(count);
  if (remaining > 0) {
    // Another program still counts on the file.
    if (!SharedFileCounts::Write(path, remaining)) NoteNotRemoved(path);
    return;
  }
  bool remove = false;
  if (::GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
    remove = false;
  } else if (answerForAll_) {
    remove = removeAll_;
  } else {
    const SharedAnswer answer = askAboutSharedFile_(path);
    remove = answer == SharedAnswer::Remove || answer == SharedAnswer::RemoveAll;
    if (answer == SharedAnswer::RemoveAll || answer == SharedAnswer::KeepAll) {
      answerForAll_ = true;
      removeAll_ = answer == SharedAnswer::RemoveAll;
    }
  }
  if (remove) {
    const Outcome outcome = DeleteFileOrSchedule(path, schedule_);
    if (outcome == Outcome::AtRestart) leftSomething_ = true;
    if (outcome == Outcome::Failed) NoteNotRemoved(path);
  } else {
    keptOnPurpose_.push_back(path);
  }
  if (count) SharedFileCounts::Forget(path);
}
