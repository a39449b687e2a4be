#include "engine/registry_handler.h"

#include <windows.h>

#include <optional>
#include <vector>

#include "engine/registry_rows.h"
#include "engine/rollback.h"
#include "support/registry_keys.h"
#include "support/win_handles.h"

namespace {

namespace fmt = uninstall_log_format;

bool OpenKey(HKEY root, const std::string& subkey, RegKey& key) {
  return ::RegOpenKeyExA(root, subkey.c_str(), 0, KEY_ALL_ACCESS, key.Receive()) == ERROR_SUCCESS;
}

bool CreateKey(HKEY root, const std::string& subkey, RegKey& key) {
  return ::RegCreateKeyExA(root, subkey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                           key.Receive(), nullptr) == ERROR_SUCCESS;
}

bool SetValue(const RegKey& key, const std::string& name, DWORD type, const std::vector<std::uint8_t>& bytes) {
  static const BYTE kNoBytes = 0;
  const BYTE* data = bytes.empty() ? &kNoBytes : bytes.data();
  return ::RegSetValueExA(key.Get(), name.empty() ? nullptr : name.c_str(), 0, type, data,
                          static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS;
}

bool KeyExists(HKEY root, const std::string& subkey) {
  RegKey key;
  return ::RegOpenKeyExA(root, subkey.c_str(), 0, KEY_READ, key.Receive()) == ERROR_SUCCESS;
}

// What a value holds now, before this run writes it: its type and bytes,
// or that it is not there.
EarlierValue ValueBeforeWrite(const RegKey& key, const std::string& root, const std::string& subkey,
                              const std::string& logName, const std::string& apiName) {
  EarlierValue value;
  value.root = root;
  value.key = subkey;
  value.name = logName;
  const char* name = apiName.empty() ? nullptr : apiName.c_str();
  DWORD type = 0;
  DWORD size = 0;
  if (::RegQueryValueExA(key.Get(), name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return value;
  std::string data(size, '\0');
  if (::RegQueryValueExA(key.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(data.empty() ? nullptr : data.data()),
                         &size) != ERROR_SUCCESS)
    return value;
  data.resize(size);
  value.existed = true;
  value.type = type;
  value.data = std::move(data);
  return value;
}

// A text as REG_SZ with its terminating zero.
bool SetDefaultText(const RegKey& key, const std::string& text) {
  std::vector<std::uint8_t> bytes(text.begin(), text.end());
  bytes.push_back(0);
  return SetValue(key, std::string(), REG_SZ, bytes);
}

}  // namespace

void RegistryHandler::ApplyRow(const std::string& rowText) {
  const RegistryRow row = ParseRegistryRow(rowText);
  if (const auto problem = RegistryRowProblem(row)) {
    errorLog_.Add(*problem);
    return;
  }
  const HKEY root = HiveKey(*row.root);

  if (*row.type == RegistryRecordType::Key) {
    RegKey key;
    bool created = false;
    if (!OpenKey(root, row.subkey, key)) {
      if (rollback_) rollback_->BeforeKeyCreate(*row.root, row.subkey);
      created = CreateKey(root, row.subkey, key);
      if (!created) errorLog_.Add(CannotCreateKeyMessage(row.subkey));
    }
    if (recordingMode_ == kRecordAllKeys || created)
      uninstallLog_.Add(LogEntryKind::RegistryKey, fmt::RegistryKeyRecord(row.rootText, row.subkey));
    return;
  }

  bool written = false;
  RegKey key;
  std::optional<EarlierValue> before;
  if (OpenKey(root, row.subkey, key)) {
    // Taken before the write, and kept only once the value is recorded: the
    // uninstaller puts it back rather than delete a value it did not make.
    before = ValueBeforeWrite(key, row.rootText, row.subkey, row.valueName, row.ApiValueName());
    const RegistryValueData value = ConvertRegistryValue(row.valueType, row.data);
    switch (value.outcome) {
      case ValueConversion::NothingToWrite: written = true; break;
      case ValueConversion::Write:
        if (rollback_) rollback_->BeforeValueWrite(*row.root, row.subkey, row.ApiValueName());
        written = SetValue(key, row.ApiValueName(), value.type, value.bytes);
        break;
      case ValueConversion::BadType: break;
    }
  }
  if (written) {
    uninstallLog_.Add(LogEntryKind::RegistryValue, fmt::RegistryValueRecord(row.rootText, row.subkey, row.valueName));
    uninstallLog_.RecordEarlierValue(std::move(*before));
  } else
    errorLog_.Add(CannotCreateValueMessage(row.subkey, row.valueName, row.valueType, row.data));
}

void RegistryHandler::ApplyFileTypeRow(const std::string& rowText) {
  // A key that cannot be made ends the row without a message; what was
  // made before it stays, and stays recorded. An empty extension or type
  // name counts as such a key: it would name HKEY_CLASSES_ROOT itself,
  // overwrite its default value and hand the whole root to the uninstaller.
  //
  // Only the keys this row makes are recorded: an extension or type that
  // was there before (.txt, txtfile) belongs to the system and keeps its
  // keys at uninstall; the default values written into them are put back
  // from their earlier state instead.
  for (const FileTypeKeyStep& step : FileTypeKeySteps(ParseFileTypeRow(rowText))) {
    RegKey key;
    if (step.subkey.empty()) return;
    std::vector<std::string> made;
    for (const std::string& recorded : step.recordedSubkeys)
      if (!KeyExists(HKEY_CLASSES_ROOT, recorded)) made.push_back(recorded);
    if (rollback_) rollback_->BeforeKeyCreate(RegistryHive::ClassesRoot, step.subkey);
    if (!CreateKey(HKEY_CLASSES_ROOT, step.subkey, key)) return;
    if (rollback_) rollback_->BeforeValueWrite(RegistryHive::ClassesRoot, step.subkey, std::string());
    EarlierValue before = ValueBeforeWrite(key, "HKCR", step.subkey, "(Default)", std::string());
    if (SetDefaultText(key, step.defaultValue)) uninstallLog_.RecordEarlierValue(std::move(before));
    key.Reset();
    for (const std::string& recorded : made)
      uninstallLog_.Add(LogEntryKind::RegistryKey, fmt::RegistryKeyRecord("HKCR", recorded));
  }
}
