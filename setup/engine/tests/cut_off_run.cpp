// Changes files, a folder, a value and a key through the installer's undo
// journal, one change after another, until it is ended from outside: the
// tests end it at varied moments, as a power cut or a killed setup.exe
// would, and then take the run back from its journal alone.
//
//   cut_off_run <product> <folder> <key below HKEY_CURRENT_USER>
// replaces <folder>\readme.txt, sets the key's value Mode, makes the key's
// subkey Settings and the folder <folder>\Bin, then writes Bin\part<N>.dat
// one after another.
#include <windows.h>

#include <string>

#include "engine/rollback.h"

namespace {

bool WriteWhole(const std::string& path, const std::string& bytes) {
  const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD done = 0;
  const bool written = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) != 0;
  ::CloseHandle(file);
  return written && done == bytes.size();
}

void SetMode(const std::string& key, const std::string& text) {
  HKEY opened = nullptr;
  if (::RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened, nullptr) !=
      ERROR_SUCCESS)
    return;
  ::RegSetValueExA(opened, "Mode", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>(text.size() + 1));
  ::RegCloseKey(opened);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const std::string folder = argv[2];
  const std::string key = argv[3];
  // Never destroyed: ending it would take the run back.
  auto* rollback = new InstallRollback(JournalStart{JournalRun::Install, argv[1]});
  const std::string readme = folder + "\\readme.txt";
  rollback->BeforeFileWrite(readme);
  if (!WriteWhole(readme, "the update's readme")) return 3;
  rollback->BeforeValueWrite(RegistryHive::CurrentUser, key, "Mode");
  SetMode(key, "update");
  rollback->BeforeKeyCreate(RegistryHive::CurrentUser, key + "\\Settings");
  HKEY settings = nullptr;
  if (::RegCreateKeyExA(HKEY_CURRENT_USER, (key + "\\Settings").c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &settings,
                        nullptr) == ERROR_SUCCESS)
    ::RegCloseKey(settings);
  const std::string bin = folder + "\\Bin";
  rollback->BeforeFolderMake(bin);
  ::CreateDirectoryA(bin.c_str(), nullptr);
  const std::string part(4096, 'u');
  for (unsigned n = 0; n < 2000; ++n) {
    const std::string path = bin + "\\part" + std::to_string(n) + ".dat";
    rollback->BeforeFileWrite(path);
    if (!WriteWhole(path, part)) return 4;
  }
  ::Sleep(INFINITE);
  return 0;
}
