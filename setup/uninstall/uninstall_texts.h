#pragma once
// The texts of the uninstaller's windows. The installer copies them into
// the COMMON section of setup.log in the language the user installed with:
// "Application_Name=<product>" and then fifteen "Key=Text" lines. The texts
// of the files-in-use question and of the last window came later than
// those fifteen lines: a log that carries them under their keys is read,
// otherwise they are English.

#include <string>
#include <vector>

#include "support/screen_text.h"

struct UninstallTexts {
  // The code page of the texts that came from setup.log (its LANGUAGE
  // section); the system's when the log names none.
  unsigned codePage = kSystemCodePage;
  // A text of this set as it is shown: in the log's code page.
  ScreenText Shown(const std::string& text) const { return ScreenText(text, codePage); }

  std::string applicationName;
  std::string title;     // caption of every window
  std::string question;  // the confirmation
  std::string yes;
  std::string no;
  std::string removing;     // while the removal runs
  std::string done;         // everything went
  std::string notAll;       // something stayed or waits for a restart
  std::string sharedTitle;  // the shared-file question
  std::string sharedQuestion;
  std::string remove;
  std::string keep;
  std::string removeAll;
  std::string keepAll;
  std::string close;
  std::string cancel;
  // Files of the installation held by a running program, asked about
  // before anything is removed. "%1" in the question is the list of files,
  // "%1" in inUseMore the number of files not named.
  std::string inUseTitle;
  std::string inUseQuestion;
  std::string inUseMore;
  // The last window, when something stayed: its heading, the label of
  // each kind of item, and the restart question when anything waits for
  // the next restart.
  std::string leftHeading;
  std::string leftAtRestart;
  std::string leftNotRemoved;
  std::string restartQuestion;
};

// The English texts, for keys the log lacks or leaves empty: no button and
// no question may come up blank.
UninstallTexts DefaultUninstallTexts();

// Reads the COMMON lines. Lines are matched by their key, not by their
// place; unknown keys are passed over. "<br>" becomes a line break and
// "<tab>" a tab, as in every other installer text.
UninstallTexts UninstallTextsFromCommon(const std::vector<std::string>& common);
