#pragma once
// One number space, from WM_USER up, for the results with which the wizard's
// dialogs end and the commands of the main window: a page's result is posted
// to the main window as a message of that number.

namespace result {
constexpr int Resume = 1025;
constexpr int Exit = 1026;
constexpr int Next = 1028;
constexpr int Back = 1029;
constexpr int ReinstallYes = 1047;
constexpr int ReinstallNo = 1048;
constexpr int ReinstallCancel = 1049;
constexpr int Retry = 1050;
constexpr int Cancel = 1051;
constexpr int Abort = 1052;
}  // namespace result

namespace command {
constexpr int Start = 1027;
constexpr int Closing = 1043;
constexpr int InstallDone = 1053;
constexpr int InstallAborted = 1054;
constexpr int ReadmeClosed = 1055;
}  // namespace command
