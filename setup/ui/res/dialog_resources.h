#pragma once
// Identifiers of the installer's dialog and bitmap resources and of the
// controls in them. Shared by dialogs.rc and the dialog code, so plain
// #defines that the resource compiler understands too.

// Dialogs.
#define kDialogExitSetup 129
#define kDialogWelcome 130
#define kDialogLicense 131
#define kDialogReadme 135
#define kDialogTargetDir 136
#define kDialogProgramGroup 137
#define kDialogStart 138
#define kDialogFinish 139
#define kDialogUserInfo 143
#define kDialogProcess 144
#define kDialogLanguage 145
#define kDialogInUse 148
#define kDialogReinstall 159
#define kDialogIconOptions 161

// The picture on the left of the pages, and the program icon that the
// licence and readme pages show and the main window's class carries (the
// icon itself is in setup.exe's own resources).
#define kBitmapPage 134
#define kIconSetupProgram 107

// Controls that several dialogs share.
#define kControlBack 1000
#define kControlNext 1003
#define kControlEdit 1005
#define kControlBrowse 1006
#define kControlText1 1009
#define kControlText2 1010
#define kControlText3 1011
#define kControlText4 1012
#define kControlText5 1013
#define kControlText7 1015
#define kControlList 1017
#define kControlFinish 1018
#define kControlPageBitmap 1040

// Exit confirmation.
#define kControlResume 1000
#define kControlExitSetup 1001

// Licence page.
#define kControlLicenseYes 6
#define kControlLicenseNo 7

// User information page.
#define kControlUserCompany 1030
#define kControlUserSerial 1031

// Destination folder page.
#define kControlRequiredSpace 1037
#define kControlAvailableSpace 1038

// Icon options page.
#define kControlDesktopYes 1027
#define kControlDesktopNo 1028
#define kControlQuickLaunchYes 1029
#define kControlQuickLaunchNo 1043

// Finish page.
#define kControlViewReadme 1020
#define kControlRunApplication 1021

// Progress dialog.
#define kControlTotalProgress 1032
#define kControlStatusText 1033
#define kControlItemProgress 1034

// File-in-use prompt.
#define kControlWarningIcon 1014
#define kControlInUseRetry 4
#define kControlInUseCancel 2
#define kControlInUseAbort 3

// Reinstall prompt.
#define kControlReinstallCancel 1056
#define kControlReinstallYes 1059
#define kControlReinstallNo 1060
