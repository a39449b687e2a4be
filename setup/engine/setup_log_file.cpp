#include "engine/setup_log_file.h"

#include <cstdint>

#include "core/config/setup_config_core.h"
#include "engine/install_worker.h"
#include "engine/uninstall_log.h"
#include "support/binary_file.h"

bool ScrambleStoredLog(const std::string& appDir) {
  BinaryFile file;
  if (!file.Open(appDir, "setup.log", BinaryFile::ReadWriteExisting)) return false;
  std::uint32_t size = 0;
  if (!file.GetSize(size) || size == 0) return false;
  std::string bytes(size, '\0');
  std::uint32_t done = 0;
  // Only a log read whole is scrambled: a short read would write the
  // scrambled zeros of the unread part over the rest of the file.
  if (!file.Read(bytes.data(), size, done) || done != size) return false;
  if (!uninstall_log_format::ScrambleLog(bytes)) return false;
  return file.Seek(0, 0) && file.Write(bytes.data(), size, done) && done == size;
}

void EndUninstallLog(UninstallLog& log, SetupConfigCore& config) {
  // A run taken back leaves whatever log was there before it untouched.
  if (log.IsNoOp() || log.IsDiscarded()) return;
  log.Write(WriteTextFile);
  if (!config.GetVariableBool("TextLogFileFormat")) ScrambleStoredLog(config.AppDir());
}
