#pragma once
// The access an application folder gets, as Program Files has it:
// administrators, the system and the creator-owner may do everything,
// users read and run, and nothing is inherited from the folder above. A
// folder under C:\ or D:\ would otherwise inherit "Authenticated Users:
// Modify", and whoever can write the folder of a program an administrator
// runs (its libraries, its uninstaller's records) can act as that
// administrator.

#include <windows.h>

#include <memory>
#include <string>

// A security descriptor the system allocated with LocalAlloc.
struct LocalDescriptorFree {
  void operator()(void* descriptor) const { ::LocalFree(descriptor); }
};
using LocalDescriptor = std::unique_ptr<void, LocalDescriptorFree>;

// The descriptor an application folder is made with; empty on systems
// without object security.
LocalDescriptor ProgramFilesAccess();

// Creates one folder with that access (its parent must exist). On systems
// without object security (Windows 95, 98, Me) the folder is created as
// any other. True when the folder was made by this call.
bool CreateProtectedFolder(const std::string& path);

// Whether ordinary users (Users, Authenticated Users, Everyone,
// Interactive) are allowed to write into the folder, creating files or
// folders in it or changing its access. False when it cannot be told.
bool UsersCanWriteFolder(const std::string& path);

// The same question for an access list; a missing list (nullptr) lets
// everybody do everything. False on systems without object security.
bool UsersCanWrite(const ACL* dacl);
