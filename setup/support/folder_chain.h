#pragma once
// CreateFolderChain: creates a folder and every missing folder above it,
// for local ("C:\A\B") and network ("\\server\share\A\B") paths.

#include <string>

// True when the last folder creation succeeded, that is when the folder was
// made by this call. A folder that already exists gives false. Paths longer
// than 259 characters are refused with false.
// With `protectedAccess`, every folder made gets the access Program Files
// has (protected_folder.h).
bool CreateFolderChain(const std::string& path, bool protectedAccess = false);
