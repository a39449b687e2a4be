#pragma once
// The removal plan: what the uninstaller does, step by step, worked out
// from a checked setup.log before anything is touched.
//
// The order is what makes the removal safe: the before-uninstall program
// first, while everything is still in place; files are unregistered
// before they go; fonts leave the system before their files; shared files
// are let go of by their count; then the system and application files;
// values before the keys that hold them (a value the installation wrote
// over is put back as it was, one it made is deleted), and keys deepest
// first; setup.log
// and the uninstaller itself after everything else they describe; the
// folders last, deepest first, so that a folder is tried only once the
// files and folders in it have gone.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/earlier_values.h"
#include "engine/uninstall_log_reader.h"
#include "uninstall/removal_rules.h"

enum class StepKind {
  RunBeforeUninstall,  // text: the program row
  Unregister,          // path: a file registered with Regsvr32
  RemoveFont,          // path: the font file; name: its fonts-key value
  ReleaseSharedFile,   // path: a file counted under SharedDLLs
  RemoveFile,          // path
  DeleteValue,         // hive, root, key, name ("(Default)": the key's default value)
  RestoreValue,        // hive, root, key, name, valueType, data: what the value held before
  DeleteKey,           // hive, root, key: only when nothing is left in it
  DeleteLog,           // path: setup.log
  RemoveSelf,          // path: the running uninstaller
  RemoveFolder,        // path: only when nothing is left in it
};

struct RemovalStep {
  StepKind kind = StepKind::RemoveFile;
  std::string path;
  std::string text;
  RegistryHive hive = RegistryHive::LocalMachine;
  std::string root;  // the hive as the log writes it
  std::string key;
  std::string name;
  std::uint32_t valueType = 0;
  std::string data;
};

// The value name that means a key's default value.
constexpr std::string_view kDefaultValueName = "(Default)";

// `logPath` is the setup.log read and `selfPath` the running uninstaller;
// both are left out of the file steps wherever the log lists them and get
// their own steps at the end. Entries listed more than once are planned
// once (paths compared as Windows compares them). `earlier` holds the
// values as they were before the installation (the record beside the
// log): each value it names is put back or, when it was not there, deleted,
// whether or not REGVALUES lists it.
std::vector<RemovalStep> BuildRemovalPlan(const UninstallLogContents& log, std::string_view logPath,
                                          std::string_view selfPath, const EarlierValues& earlier = EarlierValues());

// Steps that delete the digests of the uninstall records from the
// registration below HKLM (a key the log does not know by these values),
// put just before the first key step, so that they do not keep the
// registration's key from going.
void AddRecordDigestSteps(std::vector<RemovalStep>& plan, std::string_view registrationKey);

// For progress and messages: what a step works on, as one line.
std::string DescribeStep(const RemovalStep& step);
