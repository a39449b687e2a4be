#pragma once
// The editor's own texts, exactly as the user sees them: menus, captions and
// messages in Simplified Chinese (a few in Japanese), kept in one place so
// that a change of wording touches one file.

namespace pixora::win::text {

inline constexpr wchar_t kProgramTitle[] = L"Pixora";
inline constexpr wchar_t kTitlePrefix[] = L"Pixora - ";

// Menus of the main window.
inline constexpr wchar_t kFileMenu[] = L"文件(&F)";
inline constexpr wchar_t kOpenItem[] = L"打开(&O)";
inline constexpr wchar_t kSaveItem[] = L"保存(&S)";
inline constexpr wchar_t kSaveAsItem[] = L"另存为(&A)";
inline constexpr wchar_t kSaveWithPasswordItem[] = L"加密保存(&C)";
inline constexpr wchar_t kExitItem[] = L"退出(&X)";
inline constexpr wchar_t kEditMenu[] = L"编辑(&E)";
inline constexpr wchar_t kRestoreItem[] = L"复原(&U)";
inline constexpr wchar_t kMosaicItem[] = L"处理(&M)";
inline constexpr wchar_t kOptionsItem[] = L"选项(&O)";
inline constexpr wchar_t kHelpMenu[] = L"帮助(&H)";
inline constexpr wchar_t kHelpItem[] = L"Pixora 帮助(&M)";
inline constexpr wchar_t kHomePageItem[] = L"Pixora 官方主页(&H)";
inline constexpr wchar_t kAboutItem[] = L"关于(A)";

// Labels drawn into the toolbar pictures (the pictures carry no tooltips).
inline constexpr wchar_t kOpenPicture[] = L"打开";
inline constexpr wchar_t kRestorePicture[] = L"复原";
inline constexpr wchar_t kSavePicture[] = L"保存";
inline constexpr wchar_t kMosaicPicture[] = L"处理";
inline constexpr wchar_t kSaveAsPicture[] = L"另存为";
inline constexpr wchar_t kSaveWithPasswordPicture[] = L"加密保存";
inline constexpr wchar_t kBlockSizeLabel[] = L"块大小";
inline constexpr wchar_t kQualityLabel[] = L"品质";

// File dialogs. The filter labels end in one blank.
inline constexpr wchar_t kOpenDialogTitle[] = L"打开文件";
inline constexpr wchar_t kSaveDialogTitle[] = L"保存文件";
// Open lists JPEG and bitmaps first as it always has, then every other kind
// the system's imaging codecs read, and all of them together last.
inline constexpr wchar_t kOpenFilter[] =
        L"JPEG文件 (*.jpg,*.jpeg) \0*.jpg;*.jpeg\0"
        L"BMP文件 (*.bmp) \0*.bmp\0"
        L"PNG文件 (*.png) \0*.png\0"
        L"GIF文件 (*.gif) \0*.gif\0"
        L"TIFF文件 (*.tif,*.tiff) \0*.tif;*.tiff\0"
        L"图标文件 (*.ico) \0*.ico\0"
        L"WebP文件 (*.webp) \0*.webp\0"
        L"HEIC文件 (*.heic,*.heif) \0*.heic;*.heif\0"
        L"所有图片文件 \0*.jpg;*.jpeg;*.bmp;*.png;*.gif;*.tif;*.tiff;*.ico;*.webp;*.heic;*.heif\0";
inline constexpr wchar_t kSaveFilter[] = L"JPEG文件 (*.jpg,*.jpeg) \0*.jpg;*.jpeg\0";

// Messages.
inline constexpr wchar_t kErrorTitle[] = L"错误";
inline constexpr wchar_t kBlockSizeRange[] = L"马赛克的尺寸为2-64";
inline constexpr wchar_t kQualityRange[] = L"保存图像品质为1-10";
inline constexpr wchar_t kUnreadablePicture[] = L"画像ファイルが読み込めません";
// A picture whose pixels would not fit in memory; the one shown stays.
inline constexpr wchar_t kPictureTooLarge[] = L"图片太大，内存不足，无法打开。";
// A stored-area file whose hidden area is damaged: the picture opens alone.
inline constexpr wchar_t kStoredAreaLost[] = L"此文件中保存的区域已损坏，无法复原。";
// A locked area whose key would cost far more than the program's own: the
// picture opens alone, no key is made.
inline constexpr wchar_t kKeyTooCostly[] =
        L"此文件的密码锁要求的计算量超出本程序的上限，可能是被改动过的文件。\r\n图片已打开，但保存的区域无法复原。";
inline constexpr wchar_t kWrongPasswordTitle[] = L"密码错误";
inline constexpr wchar_t kWrongPassword[] = L"密码不正确";
inline constexpr wchar_t kSavePasswordTitle[] = L"ﾊﾟｽﾜｰﾄﾞの入力";
inline constexpr wchar_t kSavePasswordPrompt[] = L"加密保存用密码。\r\n任何文字均可作为密码。";
inline constexpr wchar_t kPasswordRefused[] = L"请输入至少一个字符作为密码。";
// Save with password asks twice: a typo would lock the area for good.
inline constexpr wchar_t kConfirmPasswordPrompt[] = L"请再次输入同一密码以确认。";
inline constexpr wchar_t kPasswordsDiffer[] = L"两次输入的密码不一致，请重新输入。";
// A sealed area that does not open: a wrong password and a changed file
// look alike on purpose.
inline constexpr wchar_t kSealedAreaRefused[] = L"密码错误，或文件中保存的区域已被改动。";
inline constexpr wchar_t kUnlockTitle[] = L"输入密码";
inline constexpr wchar_t kUnlockPrompt[] = L"请输入复原密码。";
// Said once when a file of the old XOR lock was unlocked.
inline constexpr wchar_t kWeakLock[] =
        L"此文件使用旧版的弱加密，密码容易被破解。\r\n用“加密保存”或“保存”重新保存后，隐藏的区域即受到妥善保护。";
inline constexpr wchar_t kVersionErrorTitle[] = L"ﾊﾞｰｼﾞｮﾝｴﾗｰ";
inline constexpr wchar_t kNewerVersion[] =
        L"新しいﾊﾞｰｼﾞｮﾝで作成された画像なので扱う事ができません｡\r\n"
        L"最新のPixoraをお使いください。\r\n"
        L"ﾒﾆｭｰの[ﾍﾙﾌﾟ] [Pixora ﾎｰﾑﾍﾟｰｼﾞ] から最新版をﾀﾞｳﾝﾛｰﾄﾞできます。";
// Asked before the ".jpg" rule replaces a file the save dialog did not ask
// about; follows the file's path, as the save dialog's own question does.
inline constexpr wchar_t kReplaceQuestion[] = L" 已存在。\r\n要替换它吗?";
// Save As, or a save without a covered area, of a picture whose file is
// locked with a password: the file would be written without its lock.
inline constexpr wchar_t kSaveWithoutLockQuestion[] = L"此图片的文件已用密码加密。\r\n要不加密保存吗?";
// The window shown while a password's key is made, and the message when
// the memory the key needs cannot be had.
inline constexpr wchar_t kKeyProgressTitle[] = L"请稍候";
inline constexpr wchar_t kKeyProgressText[] = L"正在由密码生成密钥…";
inline constexpr wchar_t kKeyOutOfMemory[] = L"内存不足，无法由密码生成密钥。图片和文件均未被改动。";
// A command that ran out of memory; the picture stays as it was.
inline constexpr wchar_t kNotEnoughMemory[] = L"内存不足，无法完成此操作。图片未被改动。";
// Leaving while the picture has changes that were not saved.
inline constexpr wchar_t kLeaveUnsaved[] = L"图片的修改尚未保存。要不保存就退出吗?";
// A save that could not be completed; the file that was there stays as it was.
inline constexpr wchar_t kSaveFailed[] = L"无法保存图像文件，原有文件未被改动。";

// Options dialog.
inline constexpr wchar_t kOptionsCaption[] = L"选项";
inline constexpr wchar_t kOk[] = L"好";
inline constexpr wchar_t kCancel[] = L"取消";
inline constexpr wchar_t kApply[] = L"应用";

// About box and the product's web presence.
inline constexpr wchar_t kAboutCaptionSuffix[] = L"信息";
inline constexpr wchar_t kVersionPrefix[] = L"版本号:";
inline constexpr wchar_t kWebPageLabel[] = L"Pixora WebPage:";
inline constexpr wchar_t kHomePageAddress[] = L"https://pixora.example.org/";
inline constexpr wchar_t kNotice[] = L"© Pixora 开发组。处理前请保留原始照片。";
inline constexpr wchar_t kHelpFileName[] = L"help.htm";

}  // namespace pixora::win::text
