#pragma once
// InstallFailure: what ends an installation run that cannot go on. The
// worker catches it, takes the run back and tells the user, in one message,
// what failed: the kind says which text of the language file, the path
// what it concerns and the reason, in the system's own words, why.

#include <string>
#include <utility>

class InstallFailure {
public:
  enum Kind {
    FileNotWritten,    // a file could not be extracted, written or its folder made
    ArchiveNotOpened,  // setup.zip cannot be read
    LogNotWritten,     // setup.log or error.log cannot be written
    BackupNotMade,     // the copy that would put a replaced file back cannot be made
  };

  InstallFailure(Kind kind, std::string path, std::string reason)
      : kind_(kind), path_(std::move(path)), reason_(std::move(reason)) {}

  Kind What() const { return kind_; }
  const std::string& Path() const { return path_; }
  const std::string& Reason() const { return reason_; }

private:
  Kind kind_;
  std::string path_;
  std::string reason_;
};

// The system's text for an error code, without its line end; "Error N"
// when the system has none.
std::string SystemErrorText(unsigned long error);
