#pragma once
// Resource and control numbers of uninstall.exe, shared by the resource
// script, the program and the tests that drive it from outside.

#define kUninstallIcon 107

#define kDialogConfirm 201
#define kDialogProgress 202
#define kDialogSharedFile 203
#define kDialogReport 204

// Confirmation: the question and Yes / No (IDYES, IDNO).
#define kControlQuestion 1101
#define kControlApplicationName 1102

// Progress: what is going on, the item at hand, the bar, and one button
// that is Cancel while the removal runs and Close afterwards.
#define kControlStatus 1201
#define kControlItem 1202
#define kControlBar 1203
#define kControlCloseOrCancel 1204

// Shared file: the question, the file, and the four answers.
#define kControlSharedQuestion 1301
#define kControlSharedPath 1302
#define kControlRemove 1303
#define kControlKeep 1304
#define kControlRemoveAll 1305
#define kControlKeepAll 1306

// Report: a heading, the list of items, and an optional question with
// Yes / No (IDYES, IDNO); without a question IDNO is the Close button.
#define kControlReportHeading 1401
#define kControlReportList 1402
#define kControlReportQuestion 1403
