// Feeds arbitrary bytes to the uninstaller's reading of setup.log: the
// check, the texts and the removal plan. Bytes from a line "[EARLIERVALUES]"
// on are read as the record of earlier values beside the log, which the
// plan follows too. AddressSanitizer and UBSan turn a
// bad read into a crash; the checks below turn an unsafe plan into one.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "engine/uninstall_log_format.h"
#include "uninstall/removal_plan.h"
#include "uninstall/uninstall_log_check.h"
#include "uninstall/uninstall_texts.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

constexpr char kLogPath[] = "C:\\App\\setup.log";
constexpr char kSelfPath[] = "C:\\App\\uninstall.exe";

std::size_t IndexOf(const std::vector<RemovalStep>& plan, StepKind kind) {
  for (std::size_t i = 0; i < plan.size(); ++i)
    if (plan[i].kind == kind) return i;
  return plan.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t recordAt = input.find(kEarlierValuesHeader);
  const std::string bytes = input.substr(0, recordAt);
  EarlierValues earlier;
  if (recordAt != std::string::npos)
    if (std::optional<EarlierValues> read = ReadEarlierValues(input.substr(recordAt))) earlier = std::move(*read);
  // What the record holds reads back the same from its own text.
  const std::optional<EarlierValues> again = ReadEarlierValues(earlier.Text());
  Require(again && again->Entries().size() == earlier.Entries().size());
  const CheckedLog checked = CheckUninstallLog(bytes);
  Require(checked.contents.has_value() == checked.problem.empty());
  // The code page of the texts is a number a code page can have, or none.
  Require(uninstall_log_format::LogDialogCodePage(bytes) <= 65535);
  if (!checked.contents) return 0;

  const UninstallTexts texts = UninstallTextsFromCommon(checked.contents->Lines(uninstall_log_format::Section::Common));
  Require(!texts.title.empty() && !texts.yes.empty() && !texts.no.empty() && !texts.close.empty());

  const std::vector<RemovalStep> plan = BuildRemovalPlan(*checked.contents, kLogPath, kSelfPath, earlier);
  const std::size_t logStep = IndexOf(plan, StepKind::DeleteLog);
  const std::size_t selfStep = IndexOf(plan, StepKind::RemoveSelf);
  Require(logStep < plan.size() && selfStep == logStep + 1);
  std::size_t lastValue = 0, firstKey = plan.size(), lastFolderDepth = SIZE_MAX;
  for (std::size_t i = 0; i < plan.size(); ++i) {
    const RemovalStep& step = plan[i];
    switch (step.kind) {
      case StepKind::RunBeforeUninstall: Require(i == 0); break;
      case StepKind::Unregister:
      case StepKind::RemoveFont:
      case StepKind::ReleaseSharedFile:
      case StepKind::RemoveFile:
        // Every file path a step acts on is a full path, never the log or
        // the uninstaller, and comes before the log's own step.
        Require(IsFullPath(step.path) && i < logStep);
        if (step.kind != StepKind::Unregister)
          Require(!SamePath(step.path, kLogPath) && !SamePath(step.path, kSelfPath));
        break;
      case StepKind::DeleteValue:
      case StepKind::RestoreValue:
        Require(!step.key.empty() && !step.name.empty() && firstKey == plan.size());
        lastValue = i;
        break;
      case StepKind::DeleteKey:
        Require(!step.key.empty() && i > lastValue);
        if (firstKey == plan.size()) firstKey = i;
        break;
      case StepKind::DeleteLog:
      case StepKind::RemoveSelf: break;
      case StepKind::RemoveFolder:
        Require(i > selfStep && IsFullPath(step.path) && PathDepth(step.path) <= lastFolderDepth);
        lastFolderDepth = PathDepth(step.path);
        break;
    }
  }
  return 0;
}
