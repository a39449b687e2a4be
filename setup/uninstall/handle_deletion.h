#pragma once
// Deleting one file or one empty folder through a handle opened on the item
// itself. The handle is opened without following a junction or link at the
// item, and the item it reached is compared with the path asked for, so a
// junction put in place of the item, or of any folder above it, after the
// uninstaller looked at the path is never followed: what it leads to stays.

#include <string>

enum class HandleDeletion {
  Deleted,
  Missing,      // not there
  ThroughLink,  // the path leads through a junction or link, or is one: left alone
  WrongKind,    // a folder where a file was asked for, or the other way round
  NotEmpty,     // a folder that still holds something
  Refused,      // in use, or not allowed
};

// A read-only item is made writable through the same handle first, and gets
// its flag back when it stays.
HandleDeletion DeleteThroughHandle(const std::string& path, bool folder);
