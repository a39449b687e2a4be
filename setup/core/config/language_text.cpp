/*
 * Provides the platform-free helpers for language files. They pick one entry from a
 * comma-separated language list, fill the first "%1" of a message, and give English fallbacks for
 * the numbered messages. They also hold the table that pairs each section key with its text
 * variable, and word the refusal of a language file. The functions share no state; the section
 * table is built once, on the first call, and returned by reference. LanguageFileRefusal only
 * formats the lines it is given; callers decide what is missing, using the table and IsButtonKey.
 */
#include "core/config/language_text.h"

#include <algorithm>

// Walks the list one entry at a time: each pass finds the next comma from `start`, and when the
// entry counter reaches `index` it copies that slice. For example, "German,,French" with index 1
// gives "" and true, with index 2 gives "French", and with index 3 gives "English" and false.
bool LanguageListEntry(std::string_view list, std::size_t index, std::string& name) {
  std::size_t start = 0;
  for (std::size_t entry = 0;; ++entry) {
    const std::size_t comma = list.find(',', start);
    // An entry runs to the next comma, or to the end of the list when there is none. So an empty
    // list yields one empty entry at index 0.
    const std::size_t end = comma == std::string_view::npos ? list.size() : comma;
    if (entry == index) {
      // An entry longer than kMaxLanguageNameChars is cut to its first 1023 characters rather than
      // refused.
      name.assign(list.substr(start, std::min(end - start, kMaxLanguageNameChars)));
      return true;
    }
    // The text after the last comma is the last entry, unless it is the
    // empty text behind a final comma.
    if (comma == std::string_view::npos || comma + 1 == list.size()) break;
    start = comma + 1;
  }
  // The fallback name is written even on failure, so a caller can use `name` whatever the result.
  name = "English";
  return false;
}

// Only the first "%1" is searched for, so a "%1" inside `argument` is never expanded again. Text
// without "%1" comes back unchanged. For example, "and %1 more" with "7" gives "and 7 more".
std::string ReplaceFirstPlaceholder(std::string_view text, std::string_view argument) {
  std::string result(text);
  const std::size_t placeholder = result.find("%1");
  if (placeholder != std::string::npos) result.replace(placeholder, 2, argument);
  return result;
}

// Returns string literals, so the pointer stays valid for the whole run. Numbers without an
// English text here (1, 10, 11, 21, 22 and 40 of the message list) fall to the default and give an
// empty text.
const char* EnglishMessage(int number) {
  switch (number) {
    case message::FailureCaption: return "Installation Failed";
    case message::FileNotWritten: return "Setup could not write the file %1.";
    case message::ArchiveNotOpened: return "Setup cannot read its archive %1.";
    case message::LogNotWritten: return "Setup could not write its log %1.";
    case message::BackupNotMade: return "Setup could not keep a copy of %1 to put it back if needed.";
    case message::FailureTakenBack: return "Setup has stopped and undone every change it made. Nothing was installed.";
    case message::FailureUnexpected: return "Setup stopped because of an unexpected error.";
    case message::FileErrorQuestion: return "Setup cannot write the file %1.";
    case message::FileErrorChoice:
      return "Choose Retry to try again, or Cancel to stop the installation and undo its changes.";
    case message::SkippedItems: return "Some items could not be installed. They are listed in %1.";
    case message::InterruptedRunTakenBack:
      return "Setup found an installation of %1 that was cut off before it ended, and has undone every change it "
             "had made.";
    case message::NotPutBack: return "These could not be put back:";
    case message::FilesInUseCaption: return "Files in Use";
    case message::FilesInUseQuestion:
      // Lines are broken with CR LF pairs, and a blank line sets the file list apart from the
      // instructions around it.
      return "Setup must replace these files, but a running program is using them:\r\n\r\n%1\r\n\r\n"
             "Close the program, then choose Retry.\r\n"
             "Choose Ignore to go on: these files are replaced when Windows restarts.\r\n"
             "Choose Abort to leave Setup without changing anything.";
    case message::FilesInUseMore: return "and %1 more";
    default: return "";
  }
}

// The function-local static is built once, on first use, and its initialisation is thread-safe in
// C++11. Callers may keep the returned reference for the life of the program. Entries follow the
// order of LanguageSection, and each TextKey pairs the key as written in the file with the
// variable that its text fills.
const std::vector<LanguageSectionKeys>& LanguageSectionTable() {
  static const std::vector<LanguageSectionKeys> table = {
      {LanguageSection::Font, "FONT", {{"CHARSET", "CHARSET"}}},
      {LanguageSection::Reinstall,
       "REINSTALL_DIALOG",
       {{"Dialog_Title", "ReinstallDialogTitle"},
        {"Static1", "ReinstallDialogText"},
        {"Yes", "ReinstallDialogYes"},
        {"No", "ReinstallDialogNo"},
        {"Cancel", "ReinstallDialogCancel"},
        {"Error1", "ReinstallDialogError1"}}},
      {LanguageSection::FileInUse,
       "FILE_IN_USE_DIALOG",
       {{"Dialog_Title", "InUseDialogTitle"},
        {"Static1", "InUseDialogText1"},
        {"Static2", "InUseDialogText2"},
        {"Retry", "InUseDialogRetry"},
        {"Cancel", "InUseDialogCancel"},
        {"Abort", "InUseDialogAbort"}}},
      {LanguageSection::Language,
       "LANGUAGE_DIALOG",
       {{"Dialog_Title", "LanguageTitle"},
        {"Static1", "LanguageText1"},
        {"Next", "LanguageNext"},
        {"Cancel", "LanguageCancel"}}},
      {LanguageSection::Welcome,
       "WELCOME_DIALOG",
       {{"Dialog_Title", "WelcomeTitle"},
        {"Static1", "WelcomeText1"},
        {"Static2", "WelcomeText2"},
        {"Static3", "WelcomeText3"},
        {"Static4", "WelcomeText4"},
        {"Back", "WelcomeBack"},
        {"Next", "WelcomeNext"},
        {"Cancel", "WelcomeCancel"}}},
      {LanguageSection::License,
       "LICENSE_DIALOG",
       {{"Dialog_Title", "LicenseTitle"},
        {"Static1", "LicenseText1"},
        {"Static2", "LicenseText2"},
        {"Back", "LicenseBack"},
        {"Yes", "LicenseYes"},
        {"No", "LicenseNo"}}},
      {LanguageSection::Readme,
       "README_DIALOG",
       {{"Dialog_Title", "ReadmeTitle"},
        {"Static1", "ReadmeText1"},
        {"Back", "ReadmeBack"},
        {"Next", "ReadmeNext"},
        {"Cancel", "ReadmeCancel"}}},
      {LanguageSection::UserInfo,
       "USER_INFO_DIALOG",
       {{"Dialog_Title", "UserInfoTitle"},
        {"Static1", "UserInfoText1"},
        {"Static2", "UserInfoText2"},
        {"Static3", "UserInfoText3"},
        {"Static4", "UserInfoText4"},
        {"Back", "UserInfoBack"},
        {"Next", "UserInfoNext"},
        {"Cancel", "UserInfoCancel"}}},
      {LanguageSection::TargetDirectory,
       "TARGET_DIRECTORY_DIALOG",
       {{"Dialog_Title", "TargetDirTitle"},
        {"Static1", "TargetDirText1"},
        {"Static2", "TargetDirText2"},
        {"Static3", "TargetDirText3"},
        {"Static4", "TargetDirText4"},
        {"Static5", "TargetDirText5"},
        {"Static7", "TargetDirText7"},
        {"Browse", "TargetDirBrowse"},
        {"Back", "TargetDirBack"},
        {"Next", "TargetDirNext"},
        {"Cancel", "TargetDirCancel"},
        {"Relative", "TargetDirRelative"},
        {"Network", "TargetDirNetwork"},
        {"DriveRoot", "TargetDirDriveRoot"},
        {"BadName", "TargetDirBadName"},
        {"TooLong", "TargetDirTooLong"},
        {"CodePage", "TargetDirCodePage"},
        {"NoDrive", "TargetDirNoDrive"},
        {"NotEmpty", "TargetDirNotEmpty"}}},
      {LanguageSection::ChooseDirectory,
       "CHOOSE_DIRECTORY_DIALOG",
       {{"Dialog_Title", "ChooseDirTitle"}, {"Static1", "ChooseDirText1"}}},
      {LanguageSection::ProgramGroup,
       "PROGRAM_GROUP_DIALOG",
       {{"Dialog_Title", "ProgmanTitle"},
        {"Static1", "ProgmanText1"},
        {"Static2", "ProgmanText2"},
        {"Static3", "ProgmanText3"},
        {"Back", "ProgmanBack"},
        {"Next", "ProgmanNext"},
        {"Cancel", "ProgmanCancel"}}},
      {LanguageSection::ProgramIconOptions,
       "PROGRAM_ICON_OPTIONS_DIALOG",
       {{"Dialog_Title", "IconOptionsTitle"},
        {"Static1", "IconOptionsText1"},
        {"Static2", "IconOptionsText2"},
        {"Static3", "IconOptionsText3"},
        {"Yes", "IconOptionsYes"},
        {"No", "IconOptionsNo"},
        {"Yes2", "IconOptionsYes2"},
        {"No2", "IconOptionsNo2"},
        {"Back", "IconOptionsBack"},
        {"Next", "IconOptionsNext"},
        {"Cancel", "IconOptionsCancel"}}},
      {LanguageSection::Start,
       "START_DIALOG",
       {{"Dialog_Title", "StartTitle"},
        {"Static1", "StartSText1"},
        {"Static2", "StartSText2"},
        {"String1", "StartEText1"},
        {"String2", "StartEText2"},
        {"Back", "StartBack"},
        {"Next", "StartNext"},
        {"Cancel", "StartCancel"}}},
      {LanguageSection::Process,
       "PROCESS_DIALOG",
       {{"Dialog_Title", "ProcessTitle"},
        {"Cancel", "ProcessCancel"},
        {"StepFolders", "ProcessStepFolders"},
        {"StepFiles", "ProcessStepFiles"},
        {"StepFonts", "ProcessStepFonts"},
        {"StepRegistry", "ProcessStepRegistry"},
        {"StepFileTypes", "ProcessStepFileTypes"},
        {"StepShortcuts", "ProcessStepShortcuts"},
        {"StepIniFiles", "ProcessStepIniFiles"}}},
      {LanguageSection::Finish,
       "FINISH_DIALOG",
       {{"Dialog_Title", "FinishTitle"},
        {"Static1", "FinishText1"},
        {"Static2", "FinishText2"},
        {"Back", "FinishBack"},
        {"Finish", "FinishFinish"},
        {"Check1", "FinishCheck1"},
        {"Check2", "FinishCheck2"}}},
      {LanguageSection::ExitSetup,
       "EXIT_SETUP_DIALOG",
       {{"Dialog_Title", "ExitSetupTitle"},
        {"Static1", "ExitSetupText1"},
        {"Static2", "ExitSetupText2"},
        {"Static3", "ExitSetupText3"},
        {"Resume", "ExitResume"},
        {"Exit", "ExitExit"}}},
  };
  // Each call returns the same table; nothing is copied.
  return table;
}

// Compares exactly, with case counting, against nine button names. Keys of the table such as
// "Retry", "Abort", "Yes2", "No2" and "Check1" therefore give false.
bool IsButtonKey(std::string_view key) {
  for (const std::string_view button : {"Back", "Next", "Cancel", "Yes", "No", "Browse", "Finish", "Resume", "Exit"})
    if (key == button) return true;
  return false;
}

// Picks one of three outcomes. A blank file gives the "is empty" text whatever `missing` holds. A
// non-blank file with missing lines lists each line after its own line break. Otherwise the result
// is empty. For example, "lang.ini" with missing {"[WELCOME_DIALOG] Next"} gives the heading, then
// a blank line, then "[WELCOME_DIALOG] Next", then the closing advice.
std::string LanguageFileRefusal(std::string_view fileName, bool fileIsBlank, const std::vector<std::string>& missing) {
  std::string text = "The language file \"";
  text += fileName;
  if (fileIsBlank) {
    text += "\" is empty.";
  } else if (!missing.empty()) {
    text += "\" lacks texts that the setup pages need:\n";
    // Each line is preceded by "\n". Together with the heading's own "\n", this leaves a blank
    // line before the first listed line.
    for (const std::string& line : missing) text += "\n" + line;
  } else {
    // An empty result is the signal that the file is acceptable; no closing advice is added.
    return std::string();
  }
  // Both refusal cases end with the same advice, after a blank line.
  text += "\n\nSetup has changed nothing. Replace the file with a complete one and start Setup again.";
  return text;
}
