/*
 * Keeps a run's undo journal in a fresh folder under the common application data folder, and names
 * that folder per product under HKEY_LOCAL_MACHINE while the run lasts. Begin makes the folder,
 * opens the journal with write-through, writes and flushes the header and only then records the
 * folder. Append flushes every action line, and NewBackupPath numbers the copies of replaced files
 * in the same folder. End removes the journal, the copies, the folder and the record, in that
 * order. At a later start, TakeBackInterruptedRun reads a record left behind, checks that it names
 * a journal folder, undoes the journaled actions newest first and clears everything.
 */
#include "engine/journal_store.h"

#include <shlobj.h>

#include <cstring>
#include <optional>
#include <utility>

#include "engine/install_failure.h"
#include "engine/rollback.h"
#include "support/path_rules.h"
#include "support/protected_folder.h"
#include "support/registry_keys.h"
#include "support/reparse_points.h"
#include "support/system_folders.h"

namespace {

// The journal folders' names start with this, so that the start of a run
// removes only what a run made.
constexpr char kFolderPrefix[] = "Setup journal ";
// Names the numbered copies that NewBackupPath hands out; RemoveJournalFolder deletes only files
// matching this and the journal.
constexpr char kBackupSuffix[] = ".bak";

std::string CommonDataFolder() {
  char folder[MAX_PATH] = {};
  // CSIDL_FLAG_CREATE makes the folder when it is missing; an empty result also falls back to the
  // Windows folder.
  if (SUCCEEDED(::SHGetFolderPathA(nullptr, CSIDL_COMMON_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, folder)) &&
      folder[0] != '\0')
    return folder;
  // Systems without one (Windows 95) keep the journal in the Windows folder.
  return WindowsFolder();
}

// Sixteen hex digits from the system's random source; the tick count and
// the process as a last resort, as the name only has to be unused.
std::string RandomName() {
  unsigned char bytes[8] = {};
  using GenRandom = BOOLEAN(WINAPI*)(PVOID, ULONG);
  // The function is looked up by name at run time, so a system without it still gets a name from
  // the fallback.
  HMODULE advapi = ::GetModuleHandleA("advapi32.dll");
  const auto random = advapi ? reinterpret_cast<GenRandom>(
                                   reinterpret_cast<void (*)()>(::GetProcAddress(advapi, "SystemFunction036")))
                             : nullptr;
  // In the fallback the tick count fills the first four bytes and the process id the last four.
  if (!random || !random(bytes, sizeof bytes)) {
    const DWORD tick = ::GetTickCount();
    const DWORD process = ::GetCurrentProcessId();
    ::memcpy(bytes, &tick, 4);
    ::memcpy(bytes + 4, &process, 4);
  }
  static const char hex[] = "0123456789abcdef";
  std::string name;
  // Each byte becomes two digits, high half first: byte 0xA7 gives "a7", so eight bytes make
  // sixteen characters.
  for (const unsigned char byte : bytes) {
    name += hex[byte >> 4];
    name += hex[byte & 15];
  }
  return name;
}

std::optional<std::string> RecordedFolder(const std::string& product) {
  RegKey key;
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRunsInProgressKey, 0, KEY_QUERY_VALUE, key.Receive()) != ERROR_SUCCESS)
    return std::nullopt;
  char folder[MAX_PATH] = {};
  // The buffer starts zeroed and the size stops one byte short of it, so a value stored without
  // its terminator still ends in a zero.
  DWORD size = sizeof folder - 1;
  DWORD type = 0;
  // Any error, including a value too long for the buffer, or a type other than REG_SZ counts as no
  // record.
  if (::RegQueryValueExA(key.Get(), product.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(folder), &size) !=
          ERROR_SUCCESS ||
      type != REG_SZ)
    return std::nullopt;
  return std::string(folder);
}

bool RecordFolder(const std::string& product, const std::string& folder) {
  RegKey key;
  if (::RegCreateKeyExA(HKEY_LOCAL_MACHINE, kRunsInProgressKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_SET_VALUE, nullptr, key.Receive(), nullptr) != ERROR_SUCCESS)
    return false;
  // The size includes the terminating zero.
  if (::RegSetValueExA(key.Get(), product.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                       static_cast<DWORD>(folder.size() + 1)) != ERROR_SUCCESS)
    return false;
  // The record must be on the disk before the first change is.
  return ::RegFlushKey(key.Get()) == ERROR_SUCCESS;
}

// The product's record goes, and the key with it once no run is left.
void ForgetFolder(const std::string& product) {
  // Both counts start at 1, so the key is not deleted when RegQueryInfoKeyA fails to fill them.
  DWORD values = 1;
  DWORD subkeys = 1;
  {
    RegKey key;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRunsInProgressKey, 0, KEY_SET_VALUE | KEY_QUERY_VALUE,
                        key.Receive()) != ERROR_SUCCESS)
      return;
    ::RegDeleteValueA(key.Get(), product.c_str());
    ::RegQueryInfoKeyA(key.Get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr,
                       nullptr, nullptr);
    ::RegFlushKey(key.Get());
  }
  // This runs after the block has ended the key's scope.
  if (values == 0 && subkeys == 0) ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, kRunsInProgressKey);
}

// A folder the record names is a journal folder only when it lies directly
// in the folder journals are made in and bears their name.
bool IsJournalFolder(const std::string& folder) {
  // The parent is compared without case against the current common data folder, and a path that
  // ReachedThroughReparsePoint reports is refused, so removal follows no link.
  const FolderAndName split = SplitAtLastBackslash(folder);
  return ::lstrcmpiA(split.folder.c_str(), CommonDataFolder().c_str()) == 0 &&
         split.name.rfind(kFolderPrefix, 0) == 0 && !ReachedThroughReparsePoint(folder);
}

// The journal, then the copies and the folder. Only files the store names
// go: the journal and the numbered copies.
void RemoveJournalFolder(const std::string& folder) {
  const std::string journal = JoinFolderAndName(folder, kJournalFileName);
  ::SetFileAttributesA(journal.c_str(), FILE_ATTRIBUTE_NORMAL);
  ::DeleteFileA(journal.c_str());
  WIN32_FIND_DATAA found{};
  // Only *.bak entries are visited; directories and reparse points among them are skipped.
  // RemoveDirectoryA then fails, unreported, if anything else is left.
  const FindHandle search(::FindFirstFileA(JoinFolderAndName(folder, std::string("*") + kBackupSuffix).c_str(), &found));
  if (search.IsValid()) {
    do {
      if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
      const std::string copy = JoinFolderAndName(folder, found.cFileName);
      ::SetFileAttributesA(copy.c_str(), FILE_ATTRIBUTE_NORMAL);
      ::DeleteFileA(copy.c_str());
    } while (::FindNextFileA(search.Get(), &found));
  }
  ::RemoveDirectoryA(folder.c_str());
}

std::optional<std::string> ReadWhole(const std::string& path) {
  // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself rather than its target.
  const UniqueHandle file(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file.IsValid()) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  // Reads 64 KiB at a time until a read returns zero bytes; a read error gives no contents at all
  // rather than a part.
  for (;;) {
    DWORD done = 0;
    if (!::ReadFile(file.Get(), buffer, sizeof buffer, &done, nullptr)) return std::nullopt;
    if (done == 0) break;
    bytes.append(buffer, done);
  }
  return bytes;
}

}  // namespace

JournalStore JournalStore::Begin(const JournalStart& start) {
  JournalStore store;
  store.product_ = start.product;
  const std::string base = CommonDataFolder();
  // A name someone made beforehand is never taken: the folder must be one
  // this run made, with its access.
  for (int attempt = 0; attempt < 16 && store.folder_.empty(); ++attempt) {
    // Up to 16 random names are tried. A failed attempt is never reused, and the thrown failure
    // carries GetLastError as the last attempt left it.
    const std::string folder = JoinFolderAndName(base, kFolderPrefix + RandomName());
    if (CreateProtectedFolder(folder)) store.folder_ = folder;
  }
  if (store.folder_.empty()) throw InstallFailure(InstallFailure::BackupNotMade, base, SystemErrorText(::GetLastError()));
  const std::string journal = JoinFolderAndName(store.folder_, kJournalFileName);
  // CREATE_NEW refuses an existing file, and write-through plus the flushes put each write on the
  // disk before Begin or Append returns.
  store.file_.Reset(::CreateFileA(journal.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr));
  if (!store.file_.IsValid()) {
    const DWORD error = ::GetLastError();
    ::RemoveDirectoryA(store.folder_.c_str());
    throw InstallFailure(InstallFailure::BackupNotMade, journal, SystemErrorText(error));
  }
  const std::string header = JournalHeader(start);
  DWORD done = 0;
  // The folder is recorded last, so a cut before this point leaves no record pointing at a
  // half-made journal.
  if (!::WriteFile(store.file_.Get(), header.data(), static_cast<DWORD>(header.size()), &done, nullptr) ||
      done != header.size() || !::FlushFileBuffers(store.file_.Get()) || !RecordFolder(start.product, store.folder_)) {
    const DWORD error = ::GetLastError();
    // The error code is read before End, whose calls would overwrite it; End removes the journal,
    // the folder and any record already written.
    store.End();
    throw InstallFailure(InstallFailure::BackupNotMade, journal, SystemErrorText(error));
  }
  return store;
}

// The moved-from store keeps an empty folder, so its End does nothing and cannot remove the new
// owner's files.
JournalStore::JournalStore(JournalStore&& other) noexcept
    : product_(std::move(other.product_)),
      folder_(std::exchange(other.folder_, std::string())),
      file_(std::move(other.file_)),
      backupCount_(std::exchange(other.backupCount_, 0u)) {}

JournalStore& JournalStore::operator=(JournalStore&& other) noexcept {
  if (this != &other) {
    product_ = std::move(other.product_);
    folder_ = std::exchange(other.folder_, std::string());
    file_ = std::move(other.file_);
    backupCount_ = std::exchange(other.backupCount_, 0u);
  }
  return *this;
}

void JournalStore::Append(const UndoAction& action) {
  const std::string line = JournalLine(action);
  DWORD done = 0;
  // A store with no open file, default-made or already ended, throws as well.
  if (!file_.IsValid() || !::WriteFile(file_.Get(), line.data(), static_cast<DWORD>(line.size()), &done, nullptr) ||
      done != line.size() || !::FlushFileBuffers(file_.Get()))
    throw InstallFailure(InstallFailure::BackupNotMade, JoinFolderAndName(folder_, kJournalFileName),
                         SystemErrorText(::GetLastError()));
}

std::string JournalStore::NewBackupPath() {
  // Copies are numbered from 1 within each run: 1.bak, 2.bak and so on.
  return JoinFolderAndName(folder_, std::to_string(++backupCount_) + kBackupSuffix);
}

void JournalStore::End() {
  if (folder_.empty()) return;
  // The handle is closed first so that the journal can be deleted; once the journal is gone
  // nothing is left to take back, even if copies or the record remain.
  file_.Reset();
  RemoveJournalFolder(folder_);
  ForgetFolder(product_);
  folder_.clear();
  backupCount_ = 0;
}

bool FlushFileToDisk(const std::string& path) {
  // With share mode 0 the open fails while any other handle to the file is open, and false is
  // returned.
  const UniqueHandle file(
      ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return file.IsValid() && ::FlushFileBuffers(file.Get());
}

InterruptedRun TakeBackInterruptedRun(const std::string& product) {
  InterruptedRun result;
  const std::optional<std::string> folder = RecordedFolder(product);
  if (!folder) return result;
  if (!IsJournalFolder(*folder)) {
    // Not a folder a run made: nothing in it is followed, and the record goes.
    ForgetFolder(product);
    return result;
  }
  const std::optional<std::string> bytes = ReadWhole(JoinFolderAndName(*folder, kJournalFileName));
  const std::optional<JournalContents> contents = bytes ? ReadJournal(*bytes) : std::nullopt;
  // A removal's journal is left untouched, with its folder and record, for the uninstaller; found
  // stays false.
  if (contents && contents->start.run == JournalRun::Remove) {
    result.run = JournalRun::Remove;
    return result;
  }
  // A journal that cannot be read or parsed, or that holds no actions, is not undone but is still
  // removed with its record.
  if (contents && !contents->actions.empty()) {
    result.found = true;
    result.changes = contents->actions.size();
    // ActionsToTakeBack sets the order. An exception from one undo counts as not done, and the
    // remaining actions still run.
    for (const UndoAction& action : ActionsToTakeBack(contents->actions)) {
      bool done = false;
      try {
        done = UndoOnMachine(action);
      } catch (...) {
      }
      if (!done) result.notTakenBack.push_back(UndoIdentity(action));
    }
  }
  // The folder and record go even when some actions failed; those are reported only through
  // notTakenBack.
  RemoveJournalFolder(*folder);
  ForgetFolder(product);
  return result;
}
