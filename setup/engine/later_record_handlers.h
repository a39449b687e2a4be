#pragma once
// The handlers of the registry, file-type, shortcut and INI sections and of
// the uninstall registration rows. The installation sequence already calls
// them in their places; they take their rows and change nothing yet. Their
// status texts are set here already, so the progress page shows the
// sequence as it will be.

#include "engine/progress_controls.h"
#include "engine/record_handler.h"

class RegistryHandler : public RecordHandler {
public:
  // Mode 1: script rows; mode 2: the uninstall registration rows.
  void SetRecordingMode(int mode) { recordingMode_ = mode; }
  int RecordingMode() const { return recordingMode_; }
  void ApplyRow(const std::string&) override {}

private:
  int recordingMode_ = 1;
};

class FileTypeHandler : public RecordHandler {
public:
  explicit FileTypeHandler(RegistryHandler& registry) : registry_(registry) {}
  RegistryHandler& Registry() { return registry_; }
  void ApplyRow(const std::string&) override {}

private:
  RegistryHandler& registry_;
};

class ShortcutHandler : public RecordHandler {
public:
  explicit ShortcutHandler(HWND statusText) : statusText_(statusText) {
    SetStatusText(statusText_, "Create shortcuts");
  }
  ~ShortcutHandler() override { SetStatusText(statusText_, ""); }
  ShortcutHandler(const ShortcutHandler&) = delete;
  ShortcutHandler& operator=(const ShortcutHandler&) = delete;
  void ApplyRow(const std::string&) override {}

private:
  HWND statusText_;
};

class IniFileHandler : public RecordHandler {
public:
  void ApplyRow(const std::string&) override {}
};
