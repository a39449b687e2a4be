#pragma once
// Command and control identifiers of the editor's windows. A menu item and
// its toolbar button carry the same identifier: they are one command. The
// GUI tests use these numbers to find controls.

namespace pixora::win {

enum CommandId : int {
    kCmdOpen = 101,              // Command2, openMnu
    kCmdRestore = 102,           // Command4, unmozaicMnu
    kCmdSave = 103,              // Command5, saveMnu
    kCmdMosaic = 104,            // Command3, mozaicMnu
    kCmdSaveAs = 105,            // Command1, newsaveMnu
    kCmdSaveWithPassword = 106,  // Command6, angosaveMnu
    kCmdExit = 107,              // exitMnu
    kCmdOptions = 108,           // optionMnu
    kCmdHelp = 109,              // helpMnu
    kCmdHomePage = 110,          // saport
    kCmdAbout = 111,             // versionMnu
};

enum ControlId : int {
    kIdBlockSizeBox = 201,    // Combo1
    kIdQualityBox = 202,      // Combo2
    kIdBlockSizeLabel = 203,  // Image1
    kIdQualityLabel = 204,    // Image2
    kIdPictureArea = 210,     // mdiMain
    kIdDocumentWindow = 211,  // mdiChild
    kIdPictureView = 212,     // Picture1

    kIdOptionsBlockSize = 301,   // Text1
    kIdOptionsQuality = 302,     // Text2
    kIdOptionsApply = 303,       // cmdApply; cmdOK and cmdCancel are IDOK and IDCANCEL
    kIdOptionsBlockLabel = 304,  // Label1
    kIdOptionsQualityLabel = 305,

    kIdAboutTitle = 401,     // lblTitle
    kIdAboutVersion = 402,   // lblVersion
    kIdAboutWebLabel = 403,  // Label2
    kIdAboutLink = 404,      // Label3
    kIdAboutNotice = 405,    // Label1

    kIdInputPrompt = 501,      // the input box's prompt
    kIdInputAnswer = 502,      // and its edit line
    kIdKeyProgressText = 503,  // the text of the window shown while a key is made
};

// Window class names, for the windows of the program and for the tests.
inline constexpr wchar_t kMainWindowClass[] = L"PixoraMainWindow";
inline constexpr wchar_t kPictureAreaClass[] = L"PixoraPictureArea";
inline constexpr wchar_t kDocumentWindowClass[] = L"PixoraDocumentWindow";
inline constexpr wchar_t kPictureViewClass[] = L"PixoraPictureView";
inline constexpr wchar_t kOptionsWindowClass[] = L"PixoraOptions";
inline constexpr wchar_t kAboutWindowClass[] = L"PixoraAbout";
inline constexpr wchar_t kLinkLabelClass[] = L"PixoraLinkLabel";

}  // namespace pixora::win
