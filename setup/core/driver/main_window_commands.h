#pragma once
// The main window's own commands, posted or sent to it as messages of these
// numbers. They share one number space with the dialogs' result codes
// (ui/result_codes.h), which reach the main window the same way.

namespace command {
constexpr int Start = 1027;  // the splash is over: show the first page
// "Show this page"; the page table in driver_rules pairs them with the pages.
constexpr int ShowLanguage = 1031;
constexpr int ShowWelcome = 1032;
constexpr int ShowLicense = 1033;
constexpr int ShowTargetDirectory = 1034;
constexpr int ShowProgramGroup = 1035;
constexpr int ShowProgramIconOptions = 1036;
constexpr int ShowStart = 1037;
constexpr int ShowProgress = 1038;
constexpr int ShowReadme = 1039;
constexpr int ShowUserInfo = 1040;
constexpr int ShowFinish = 1041;
constexpr int Closing = 1043;       // after the finish page: readme, application, restart question
constexpr int ReadmeClosed = 1055;  // the readme watcher saw Notepad end
}  // namespace command
