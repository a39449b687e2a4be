#pragma once
// The text rules of replacing a file that is in use at the next restart:
// the name the old file is moved aside to on the NT family, and the line
// the 9x family's WinInit.Ini gets in its [Rename] section.

#include <optional>
#include <string>
#include <string_view>

#include "engine/file_rows.h"

// The first of target001 to target998 that does not exist. Nothing when all
// are taken or the names do not fit a path buffer; the caller then
// schedules the replacement itself for the next restart.
std::optional<std::string> FreeMovedAsideName(std::string_view target, const PathExists& exists);

// WinInit.Ini's text with the line "<target>=<temporary>" CR LF added:
// right under an existing "[Rename]" header line, or, when there is none, at
// the end under a new header. A file that does not exist yet is the empty
// text. The header counts only at the start of a line and only with CR LF
// behind it. A last line without line end gets one before the new header,
// so that neither that line nor the header is spoilt.
std::string InsertRenameLine(std::string_view winInitText, std::string_view target, std::string_view temporary);
