#pragma once
// What the progress page's status line says while a row is worked on: the
// step the row's section belongs to and the item the row names, such as
// "Copying files: C:\Program Files\Pixora\pixora.exe".

#include <string>
#include <string_view>

#include "support/screen_text.h"

struct InstallStep {
  const char* variable;  // the language text of the step
  const char* english;   // for a language file without it
};

// The step of a record section; a section without a step of its own has
// an empty variable and English text.
InstallStep StepOfSection(std::string_view section);

// The item a row of the section works on (a folder, a file's target, a
// key, an extension, a link or an INI file), its "&comma;" replaced; empty
// when the row names none.
std::string RowItem(std::string_view section, std::string_view row);

// "<step>: <item>", or whichever of the two is not empty.
std::string StatusLine(std::string_view step, std::string_view item);
// The same of a language text, whose item is in the system's code page.
ScreenText StatusLine(const ScreenText& step, std::string_view item);
