#pragma once
// Where the digests of the uninstall records live: values of the product's
// uninstall registration below HKEY_LOCAL_MACHINE (see log_digests.h).

#include <optional>
#include <string>

#include "engine/log_digests.h"

// The digests the registration below HKEY_LOCAL_MACHINE keeps; none when
// the key or the values are missing or are not texts.
LogDigests ReadLogDigests(const std::string& registrationKey);

// Writes both digests into the registration, which must exist; false with
// the system's error code when it cannot.
bool WriteLogDigests(const std::string& registrationKey, const std::string& setupLog, const std::string& earlierValues,
                     unsigned long& error);

// The key below HKEY_LOCAL_MACHINE of the registration whose UninstallString
// starts the file `uninstallerPath` names (the same file, however the path
// is spelled); none when no registration does.
std::optional<std::string> FindRegistrationOf(const std::string& uninstallerPath);
