#pragma once
// The program rows of the script's RUNAPPS section, and the rules for
// starting one, apart from the system calls that do it.
//
// A row is "program,arguments,working folder,show command,-,flags,-": k
// commas give k+1 fields, missing fields are empty, numbers are decimal and
// 0 when empty. Nothing is trimmed and "&comma;" is not replaced, so a
// program row cannot carry a comma in its arguments.

#include <cstdint>
#include <string>
#include <string_view>

struct ProgramRow {
  // Flag bits of the sixth field.
  static constexpr std::int32_t kNoWait = 1;
  static constexpr std::int32_t kCheckExitCode = 2;

  std::string program;  // program or document path
  std::string arguments;
  std::string workingFolder;     // used only when the program is started directly
  std::int32_t showCommand = 0;  // an SW_ value; 0 hides the window
  std::int32_t field5 = 0;       // read, not used
  std::int32_t flags = 0;
  std::string field7;  // read, not used
};

ProgramRow ParseProgramRow(std::string_view row);

// Programs whose path holds ".exe" or ".bat" (in lower case, anywhere) are
// started as processes; anything else is opened through the shell.
bool StartsDirectly(const ProgramRow& row);

// The command line of a direct start: the program in double quotes, then a
// blank and the arguments when there are any. The program is passed as the
// application name as well, so that a path with blanks can never be read as
// a shorter path followed by arguments.
std::string DirectCommandLine(const ProgramRow& row);

// A direct start is waited for unless flag 1 is set; the exit code is taken
// only when it is waited for and flag 2 is set.
bool WaitsForDirectStart(const ProgramRow& row);
bool TakesExitCode(const ProgramRow& row);
// A shell start is waited for only when no flag is set.
bool WaitsForShellStart(const ProgramRow& row);
