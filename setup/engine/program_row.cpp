/*
 * Splits a program row into its fields and applies the start rules to the parsed row: whether it
 * runs as a process, what its quoted command line is, and which flags make it wait or take an exit
 * code.
 */
#include "engine/program_row.h"

#include <vector>

#include "support/registry_rules.h"

namespace {

std::vector<std::string_view> SplitAtCommas(std::string_view row) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = row.find(',', start);
    // The last field runs to the end, so "a,,b," gives a, an empty field, b and another empty
    // field.
    if (comma == std::string_view::npos) {
      fields.push_back(row.substr(start));
      return fields;
    }
    fields.push_back(row.substr(start, comma - start));
    start = comma + 1;
  }
}

}  // namespace

ProgramRow ParseProgramRow(std::string_view row) {
  const std::vector<std::string_view> fields = SplitAtCommas(row);
  const auto field = [&](std::size_t n) { return n < fields.size() ? fields[n] : std::string_view(); };
  ProgramRow parsed;
  parsed.program = std::string(field(0));
  parsed.arguments = std::string(field(1));
  parsed.workingFolder = std::string(field(2));
  parsed.showCommand = LeadingDecimal(field(3));
  parsed.field5 = LeadingDecimal(field(4));
  parsed.flags = LeadingDecimal(field(5));
  parsed.field7 = std::string(field(6));
  return parsed;
}

bool StartsDirectly(const ProgramRow& row) {
  // The test is case-sensitive and matches anywhere in the path, so C:\tools.exe\doc.txt also
  // starts directly.
  return row.program.find(".exe") != std::string::npos || row.program.find(".bat") != std::string::npos;
}

std::string DirectCommandLine(const ProgramRow& row) {
  std::string commandLine = "\"" + row.program + "\"";
  if (!row.arguments.empty()) commandLine += " " + row.arguments;
  return commandLine;
}

bool WaitsForDirectStart(const ProgramRow& row) { return (row.flags & ProgramRow::kNoWait) == 0; }

bool TakesExitCode(const ProgramRow& row) {
  return WaitsForDirectStart(row) && (row.flags & ProgramRow::kCheckExitCode) != 0;
}

// Any set bit, even one that the direct start ignores, makes a shell start return at once.
bool WaitsForShellStart(const ProgramRow& row) { return row.flags == 0; }
