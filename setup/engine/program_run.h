#pragma once
// ProgramRun: one program row of the script, parsed when it is made and
// started by Execute. The parsing is platform-free; Execute is defined by
// the Windows part of the engine (program_run.cpp), so code that only keeps
// a ProgramRun needs no Windows.

#include <string_view>

#include "engine/program_row.h"

class ProgramRun {
public:
  explicit ProgramRun(std::string_view row) : row_(ParseProgramRow(row)) {}

  const ProgramRow& Row() const { return row_; }

  // Starts the program and waits as its flags say. False only when the
  // program was started directly, waited for, its exit code was asked for
  // and it was not 0. A program that cannot be started counts as success.
  bool Execute() const;

private:
  ProgramRow row_;
};
