#include "uninstall/removal_plan.h"

#include <algorithm>

#include "engine/log_digests.h"

namespace fmt = uninstall_log_format;
using fmt::Section;

namespace {

class PlanBuilder {
public:
  PlanBuilder(std::string_view logPath, std::string_view selfPath) : logPath_(logPath), selfPath_(selfPath) {}

  std::vector<RemovalStep>& Steps() { return steps_; }

  // A file step, unless the file is the log or the uninstaller, or already
  // planned by an earlier step.
  void AddFile(StepKind kind, const std::string& path, const std::string& name = std::string()) {
    if (SamePath(path, logPath_) || SamePath(path, selfPath_)) return;
    if (std::any_of(files_.begin(), files_.end(), [&](const std::string& seen) { return SamePath(seen, path); }))
      return;
    files_.push_back(path);
    RemovalStep step;
    step.kind = kind;
    step.path = path;
    step.name = name;
    steps_.push_back(std::move(step));
  }

  void Add(RemovalStep step) { steps_.push_back(std::move(step)); }

private:
  std::string logPath_;
  std::string selfPath_;
  std::vector<std::string> files_;
  std::vector<RemovalStep> steps_;
};

bool SameRegistryName(const RemovalStep& a, const RemovalStep& b) {
  return a.hive == b.hive && SamePath(a.key, b.key) && SamePath(a.name, b.name);
}

// Registry steps of one section, each once, in log order.
std::vector<RemovalStep> RegistrySteps(const UninstallLogContents& log, Section section, StepKind kind) {
  std::vector<RemovalStep> steps;
  for (const std::string& line : log.Lines(section)) {
    const std::vector<std::string> fields = fmt::SplitLogRecord(line);
    if (fields.size() < 2) continue;
    const std::optional<RegistryHive> hive = RegistryHiveFromName(fields[0]);
    if (!hive || fields[1].empty()) continue;
    RemovalStep step;
    step.kind = kind;
    step.hive = *hive;
    step.root = fields[0];
    step.key = fields[1];
    if (kind == StepKind::DeleteValue) {
      if (fields.size() < 3) continue;
      step.name = fields[2];
    }
    if (std::none_of(steps.begin(), steps.end(), [&](const RemovalStep& seen) { return SameRegistryName(seen, step); }))
      steps.push_back(std::move(step));
  }
  return steps;
}

// Puts the value back as the record has it, or deletes it when the record
// says it was not there.
void FollowRecord(RemovalStep& step, const EarlierValue& before) {
  step.kind = before.existed ? StepKind::RestoreValue : StepKind::DeleteValue;
  step.valueType = before.type;
  step.data = before.data;
}

// The values of REGVALUES, each deleted unless the record of earlier values
// knows what it held; then the values only that record names, as far as a
// file type can have written them: below HKCR. A record naming any other
// value is not the installation's to put back (a Run value would start a
// program at the next logon).
std::vector<RemovalStep> ValueSteps(const UninstallLogContents& log, const EarlierValues& earlier) {
  std::vector<RemovalStep> steps = RegistrySteps(log, Section::RegValues, StepKind::DeleteValue);
  for (RemovalStep& step : steps)
    if (const EarlierValue* before = earlier.Find(step.root, step.key, step.name)) FollowRecord(step, *before);
  for (const EarlierValue& before : earlier.Entries()) {
    const std::optional<RegistryHive> hive = RegistryHiveFromName(before.root);
    if (!hive || *hive != RegistryHive::ClassesRoot) continue;
    RemovalStep step;
    step.hive = *hive;
    step.root = before.root;
    step.key = before.key;
    step.name = before.name;
    if (std::any_of(steps.begin(), steps.end(), [&](const RemovalStep& seen) { return SameRegistryName(seen, step); }))
      continue;
    FollowRecord(step, before);
    steps.push_back(std::move(step));
  }
  return steps;
}

// Deeper paths first; among paths of one depth the log's order stands.
template <typename DepthOf>
void DeepestFirst(std::vector<RemovalStep>& steps, DepthOf depthOf) {
  std::stable_sort(steps.begin(), steps.end(),
                   [&](const RemovalStep& a, const RemovalStep& b) { return depthOf(a) > depthOf(b); });
}

std::vector<RemovalStep> FolderSteps(const UninstallLogContents& log) {
  std::vector<RemovalStep> steps;
  for (const Section section : {Section::AppFolders, Section::AppDir})
    for (const std::string& folder : log.Lines(section)) {
      if (std::any_of(steps.begin(), steps.end(), [&](const RemovalStep& seen) { return SamePath(seen.path, folder); }))
        continue;
      RemovalStep step;
      step.kind = StepKind::RemoveFolder;
      step.path = folder;
      steps.push_back(std::move(step));
    }
  DeepestFirst(steps, [](const RemovalStep& step) { return PathDepth(step.path); });
  return steps;
}

}  // namespace

std::vector<RemovalStep> BuildRemovalPlan(const UninstallLogContents& log, std::string_view logPath,
                                          std::string_view selfPath, const EarlierValues& earlier) {
  PlanBuilder plan(logPath, selfPath);

  for (const std::string& line : log.Lines(Section::RunApps)) {
    if (line.compare(0, fmt::kBeforeUninstallPrefix.size(), fmt::kBeforeUninstallPrefix) != 0) continue;
    const std::string row = line.substr(fmt::kBeforeUninstallPrefix.size());
    if (row.empty()) continue;
    RemovalStep step;
    step.kind = StepKind::RunBeforeUninstall;
    step.text = row;
    plan.Add(std::move(step));
  }

  // Unregistering needs the file, so it is planned on its own list: the
  // same file is deleted later with the others.
  std::vector<std::string> registered;
  for (const std::string& file : log.Lines(Section::RegDlls)) {
    if (std::any_of(registered.begin(), registered.end(),
                    [&](const std::string& seen) { return SamePath(seen, file); }))
      continue;
    registered.push_back(file);
    RemovalStep step;
    step.kind = StepKind::Unregister;
    step.path = file;
    plan.Add(std::move(step));
  }

  for (const std::string& line : log.Lines(Section::Fonts)) {
    const std::vector<std::string> fields = fmt::SplitLogRecord(line);
    if (fields.size() >= 2) plan.AddFile(StepKind::RemoveFont, fields[0], fields[1]);
  }
  for (const std::string& file : log.Lines(Section::SharedFiles)) plan.AddFile(StepKind::ReleaseSharedFile, file);
  for (const Section section : {Section::StdFiles, Section::AppFiles})
    for (const std::string& file : log.Lines(section)) plan.AddFile(StepKind::RemoveFile, file);

  for (RemovalStep& step : ValueSteps(log, earlier)) plan.Add(std::move(step));
  std::vector<RemovalStep> keys = RegistrySteps(log, Section::RegEntry, StepKind::DeleteKey);
  DeepestFirst(keys, [](const RemovalStep& step) { return PathDepth("\\" + step.key); });
  for (RemovalStep& step : keys) plan.Add(std::move(step));

  RemovalStep deleteLog;
  deleteLog.kind = StepKind::DeleteLog;
  deleteLog.path = std::string(logPath);
  plan.Add(std::move(deleteLog));
  RemovalStep removeSelf;
  removeSelf.kind = StepKind::RemoveSelf;
  removeSelf.path = std::string(selfPath);
  plan.Add(std::move(removeSelf));

  for (RemovalStep& step : FolderSteps(log)) plan.Add(std::move(step));
  return std::move(plan.Steps());
}

void AddRecordDigestSteps(std::vector<RemovalStep>& plan, std::string_view registrationKey) {
  auto at = std::find_if(plan.begin(), plan.end(), [](const RemovalStep& step) {
    return step.kind == StepKind::DeleteKey || step.kind == StepKind::DeleteLog;
  });
  for (const std::string_view name : {kSetupLogDigestValue, kEarlierValuesDigestValue}) {
    RemovalStep step;
    step.kind = StepKind::DeleteValue;
    step.hive = RegistryHive::LocalMachine;
    step.root = "HKLM";
    step.key = std::string(registrationKey);
    step.name = std::string(name);
    at = plan.insert(at, std::move(step)) + 1;
  }
}

std::string DescribeStep(const RemovalStep& step) {
  switch (step.kind) {
    case StepKind::RunBeforeUninstall: return step.text;
    case StepKind::DeleteValue:
    case StepKind::RestoreValue: return step.root + "\\" + step.key + "\\" + step.name;
    case StepKind::DeleteKey: return step.root + "\\" + step.key;
    default: return step.path;
  }
}
