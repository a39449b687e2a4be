// Drives the real pixora.exe through its file commands: saving covered
// pictures as stored-area files (open and sealed) and as plain JPEGs, opening
// them again and restoring the hidden area, the password prompts and their
// refusals, files of the earlier XOR kind, the ".jpg" rule for a saved bitmap, and files that the format
// library builds on its own (also a newer version's and damaged ones).
//
// JPEG is lossy, so pictures are compared by their mean difference, per
// 16-pixel tile: a covered area differs from the untouched picture by far
// more than compression ever changes it. The files the program writes are
// also kept, with the picture they must show, for a decode by the host's
// djpeg (check_saved_jpegs.py, run after this program).
#include <gtest/gtest.h>

#include <wincodec.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <sstream>
#include <utility>

#include "ansi_text_win.h"
#include "automation.h"
#include "command_ids.h"
#include "jpeg_writer_loader_win.h"
#include "jpeg_decoder.h"
#include "password_utf8.h"
#include "safe_save_win.h"
#include "stored_area_file.h"
#include "test_pictures.h"
#include "win_handles.h"

namespace pixora::gui {
namespace {

using namespace pixora::win;
using Bytes = std::vector<std::uint8_t>;

constexpr double kJpegLoss = 8.0;       // largest mean difference of a tile that is "the same"
constexpr double kClearlyOther = 15.0;  // a covered tile differs at least this much
// Making a sealed area's key takes a noticeable moment by design, far longer
// on a machine busy with other work.
constexpr int kKeyTimeoutMs = 120000;

struct Area {
    int x, y, w, h;
};

// The largest mean per-channel difference over the 16 x 16 tiles of `region`.
double worstTileDifference(const ScreenPixels& shown, const TestPicture& expected, const Area& region) {
    const TestPicture asShown{shown.width, shown.height, shown.pixels};
    return gui::worstTileDifference(asShown, expected, region.x, region.y, region.w, region.h);
}

bool enabled(const Pixora& app, int id) { return ::IsWindowEnabled(app.control(id)) != FALSE; }

// Reads a file that Pixora may be replacing at this very moment: the tests
// poll for what a save wrote, as a viewer or virus scanner would look at it.
// A file held open at all cannot be moved over; Pixora waits a moment for
// such a glance to end. The reader shares writing and deleting too, and
// holds the file no longer than one read.
Bytes bytesOf(const std::wstring& path) {
    FileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return {};
    Bytes bytes;
    std::uint8_t chunk[1 << 16];
    DWORD got = 0;
    while (::ReadFile(file.get(), chunk, sizeof chunk, &got, nullptr) && got > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    return bytes;
}

bool exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string lastBytes(const Bytes& b, std::size_t n) {
    std::ostringstream out;
    for (std::size_t i = b.size() >= n ? b.size() - n : 0; i < b.size(); ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X ", b[i]);
        out << hex;
    }
    std::string s = out.str();
    if (!s.empty()) s.pop_back();
    return s;
}

std::vector<std::uint8_t> keyOf(const wchar_t* password) { return format::MakeAnsiPasswordKey(password).bytes; }

Bytes utf8Of(const std::wstring& text) {
    const auto utf8 =
            format::PasswordUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
    return utf8 ? utf8->bytes() : Bytes{};
}

// The area of a sealed file, opened here with `password` as the program
// would; empty when it does not open.
std::optional<Bytes> unsealed(const Bytes& file, const std::wstring& password) {
    const format::FileInspection inspected = format::InspectFile(file);
    if (inspected.verdict != format::OpenVerdict::SealedArea) return std::nullopt;
    const auto key = format::DeriveSealKey(format::ByteView(utf8Of(password)), inspected.seal);
    if (!key) return std::nullopt;
    const auto area = format::OpenSealedArea(file, inspected.trailer, inspected.seal, *key);
    if (!area) return std::nullopt;
    return area->bytes();
}

bool contains(const Bytes& haystack, const Bytes& needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

// The attack on the XOR kind: every JPEG Pixora writes starts with the same
// bytes (those of the covered picture in front), so the stored area's first
// bytes XORed with them are the password, repeated.
Bytes xorAttack(const Bytes& file) {
    const format::ByteView stored = format::StoredAreaBytes(file, format::InspectFile(file).trailer);
    Bytes recovered;
    for (std::size_t i = 0; i < 20 && i < stored.size; ++i) recovered.push_back(stored[i] ^ file[i]);
    return recovered;
}

// Whether any four consecutive characters of `password` appear in `bytes`
// as UTF-8 (which is ASCII for ASCII text) or as UTF-16.
bool showsPartOf(const Bytes& bytes, const std::wstring& password) {
    for (std::size_t i = 0; i + 4 <= password.size(); ++i) {
        const std::wstring part = password.substr(i, 4);
        Bytes wide;
        for (wchar_t c : part) {
            wide.push_back(static_cast<std::uint8_t>(c & 0xFF));
            wide.push_back(static_cast<std::uint8_t>(c >> 8));
        }
        const Bytes utf8 = utf8Of(part);
        if (utf8.size() >= 4 && (contains(bytes, utf8) || contains(bytes, wide))) return true;
    }
    return false;
}

// A DIB section holding a test picture, selected into its own DC, for the
// JPEG writer.
class PictureDc {
public:
    explicit PictureDc(const TestPicture& picture) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = picture.width;
        info.bmiHeader.biHeight = -picture.height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        dc_ = ::CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        bitmap_ = ::CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        std::copy(picture.pixels.begin(), picture.pixels.end(), static_cast<std::uint32_t*>(bits));
        old_ = ::SelectObject(dc_, bitmap_);
    }
    ~PictureDc() {
        ::SelectObject(dc_, old_);
        ::DeleteObject(bitmap_);
        ::DeleteDC(dc_);
    }
    PictureDc(const PictureDc&) = delete;
    PictureDc& operator=(const PictureDc&) = delete;
    HDC get() const { return dc_; }

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

TestPicture decodedArea(const Bytes& jpeg);

TestPicture crop(const TestPicture& p, const Area& a) {
    TestPicture out{a.w, a.h, {}};
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) out.pixels.push_back(p.at(a.x + x, a.y + y));
    return out;
}

class PixoraFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        picture = new TestPicture(detailPicture(160, 120));
        covered = new TestPicture(referenceMosaic(*picture, kBand.x, kBand.y, kBand.w, kBand.h, 16));
        picturePath = new std::wstring(temporaryPath(L"文件测试_原图.bmp"));
        writeBmp(*picturePath, *picture);
        // The host's decode check reads what this run leaves here; nothing
        // of an earlier run may stand in for it. Emptied once per run: the
        // suites built on this one set it up again, after the files this
        // one kept.
        static bool emptied = false;
        if (std::exchange(emptied, true)) return;
        const std::wstring dir = decodeCheckFolder();
        ::CreateDirectoryW(PIXORA_DECODE_CHECK_DIR, nullptr);
        ::CreateDirectoryW(dir.c_str(), nullptr);
        WIN32_FIND_DATAW found{};
        HANDLE search = ::FindFirstFileW((dir + L"\\*.*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do ::DeleteFileW((dir + L"\\" + found.cFileName).c_str());
            while (::FindNextFileW(search, &found));
            ::FindClose(search);
        }
    }
    static void TearDownTestSuite() {
        ::DeleteFileW(picturePath->c_str());
        delete picture;
        delete covered;
        delete picturePath;
    }

    // A fresh path in the temporary folder: no file is there.
    static std::wstring freshPath(const std::wstring& name) {
        const std::wstring path = temporaryPath(name);
        ::DeleteFileW(path.c_str());
        return path;
    }

    void openAndCover() {
        app.openThroughDialog(*picturePath);
        ASSERT_TRUE(commandStatesBecome(app, "00011")) << commandStates(app);
        app.dragInView(POINT{kBand.x, kBand.y}, POINT{kBand.x + kBand.w, kBand.y + kBand.h});
        ASSERT_TRUE(waitUntil([&] { return enabled(app, kCmdMosaic); }));
        Pixora::clickButton(app.mainWindow(), kCmdMosaic);
        ASSERT_TRUE(commandStatesBecome(app, "11111")) << commandStates(app);
    }

    void command(WORD key) {
        app.focusMainWindow();
        pressKeys({VK_CONTROL, key});
    }

    void saveAs(const std::wstring& path) {
        command('A');
        app.answerFileDialog(L"保存文件", path);
    }

    // Types `answer` into the input box with `title` and presses OK (or
    // Cancel); returns the prompt it showed.
    std::wstring answerInputBox(const wchar_t* title, const std::wstring& answer, int button = IDOK) {
        HWND box = app.waitForDialog(title);
        if (!box) {
            ADD_FAILURE() << "no input box";
            return L"";
        }
        const std::wstring prompt = textOf(::GetDlgItem(box, kIdInputPrompt));
        ::SendMessageW(::GetDlgItem(box, kIdInputAnswer), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(answer.c_str()));
        Pixora::clickButton(box, button);
        EXPECT_TRUE(waitUntil([&] { return !::IsWindow(box); }));
        return prompt;
    }

    // Save with password: the password twice, then the file name.
    void saveWithPassword(const std::wstring& password, const std::wstring& path) {
        command('C');
        EXPECT_EQ(answerInputBox(L"ﾊﾟｽﾜｰﾄﾞの入力", password), L"加密保存用密码。\r\n任何文字均可作为密码。");
        EXPECT_EQ(answerInputBox(L"ﾊﾟｽﾜｰﾄﾞの入力", password), L"请再次输入同一密码以确认。");
        app.answerFileDialog(L"保存文件", path);
    }

    // Waits for a sealed save to write `path`; when it does not, says which
    // dialogs the program shows instead.
    bool waitForSealedSave(const std::wstring& path) {
        if (waitUntil([&] { return exists(path); }, kKeyTimeoutMs)) return true;
        ADD_FAILURE() << "nothing saved; dialogs shown:" << shownDialogs();
        return false;
    }

    // The program's dialogs and message boxes, for a failure's message.
    std::string shownDialogs() const {
        std::ostringstream shown;
        for (HWND dialog : app.windowsOfClass(L"#32770")) {
            const Bytes title = utf8Of(textOf(dialog)), text = utf8Of(Pixora::messageText(dialog));
            shown << " [" << std::string(title.begin(), title.end()) << ": " << std::string(text.begin(), text.end())
                  << "]";
        }
        return shown.str();
    }

    // Restore of a sealed file with a password that does not open it.
    void expectSealedRefusal(const std::wstring& password, int button = IDOK) {
        command('U');
        EXPECT_EQ(answerInputBox(L"输入密码", password, button), L"请输入复原密码。");
        expectMessage(L"密码错误", L"密码错误，或文件中保存的区域已被改动。", kKeyTimeoutMs);
        expectAreaCovered();
        EXPECT_TRUE(commandStatesBecome(app, "10000")) << commandStates(app);
    }

    void expectMessage(const wchar_t* title, const wchar_t* text, int timeoutMs = 8000) {
        HWND box = app.waitForDialog(title, timeoutMs);
        ASSERT_NE(box, nullptr) << "no message box";
        EXPECT_EQ(Pixora::messageText(box), text);
        Pixora::clickButton(box, IDOK);
        EXPECT_TRUE(waitUntil([&] { return !::IsWindow(box); }));
    }

    // The question before the ".jpg" rule replaces `path`, answered.
    void expectQuestionAndAnswer(const std::wstring& path, int answer) {
        HWND box = app.waitForDialog(L"保存文件");
        ASSERT_NE(box, nullptr) << "no question";
        EXPECT_EQ(Pixora::messageText(box), path + L" 已存在。\r\n要替换它吗?");
        Pixora::clickButton(box, answer);
        EXPECT_TRUE(waitUntil([&] { return !::IsWindow(box); }));
    }

    // Unlocking a file of the old XOR lock says, once, that it is weak.
    void expectWeakLockNotice() {
        expectMessage(L"Pixora",
                      L"此文件使用旧版的弱加密，密码容易被破解。\r\n用“加密保存”或“保存”重新保存后，隐藏的区域即受到妥"
                      L"善保护。");
    }

    // The question before a document whose file is locked is written
    // openly, answered; No must be its default button.
    void answerWithoutLockQuestion(int answer) {
        HWND box = app.waitForDialog(L"保存文件");
        ASSERT_NE(box, nullptr) << "no question";
        EXPECT_EQ(Pixora::messageText(box), L"此图片的文件已用密码加密。\r\n要不加密保存吗?");
        EXPECT_EQ(::GetWindowLongW(::GetDlgItem(box, IDNO), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
        Pixora::clickButton(box, answer);
        EXPECT_TRUE(waitUntil([&] { return !::IsWindow(box); }));
    }

    // Waits until Save has sealed `path` again: other bytes than `before`,
    // a fresh salt and nonce, and the area opens with `password`.
    void expectSealedAgain(const std::wstring& path, const Bytes& before, const std::wstring& password) {
        Bytes now;
        ASSERT_TRUE(waitUntil(
                [&] {
                    now = bytesOf(path);
                    return now != before && format::InspectFile(now).verdict == format::OpenVerdict::SealedArea;
                },
                kKeyTimeoutMs))
                << "the file was not sealed again; it ends " << lastBytes(bytesOf(path), 5)
                << "; dialogs shown:" << shownDialogs();
        const format::SealHeader old = format::InspectFile(before).seal, fresh = format::InspectFile(now).seal;
        EXPECT_NE(old.salt, fresh.salt);
        EXPECT_NE(old.nonce, fresh.nonce);
        const std::optional<Bytes> area = unsealed(now, password);
        ASSERT_TRUE(area.has_value());
        EXPECT_EQ(decodedArea(*area).width, kBand.w);
    }

    void coverBand() {
        app.dragInView(POINT{kBand.x, kBand.y}, POINT{kBand.x + kBand.w, kBand.y + kBand.h});
        ASSERT_TRUE(waitUntil([&] { return enabled(app, kCmdMosaic); }));
        Pixora::clickButton(app.mainWindow(), kCmdMosaic);
        ASSERT_TRUE(commandStatesBecome(app, "11111")) << commandStates(app);
    }

    // Waits until the view shows `expected` within JPEG loss in `region`.
    void expectViewLike(const TestPicture& expected, const Area& region, int timeoutMs = 8000) {
        double worst = 0;
        waitUntil(
                [&] {
                    worst = worstTileDifference(app.viewPixels(expected.width, expected.height), expected, region);
                    return worst <= kJpegLoss;
                },
                timeoutMs);
        EXPECT_LE(worst, kJpegLoss);
    }
    void expectViewLike(const TestPicture& expected, int timeoutMs = 8000) {
        expectViewLike(expected, Area{0, 0, expected.width, expected.height}, timeoutMs);
    }

    // The covered area is shown, not the untouched one.
    void expectAreaCovered() {
        expectViewLike(*covered);
        EXPECT_GE(worstTileDifference(app.viewPixels(picture->width, picture->height), *picture,
                                      Area{kBand.x, kBand.y, kBand.w, kBand.h}),
                  kClearlyOther);
    }

    // The program runs in shards side by side (GoogleTest's sharding), each
    // leaving its files in a folder of its own: a shard empties only its
    // own when it starts.
    static std::wstring decodeCheckFolder() {
        wchar_t shard[16] = L"0";
        ::GetEnvironmentVariableW(L"GTEST_SHARD_INDEX", shard, 16);
        return std::wstring(PIXORA_DECODE_CHECK_DIR) + L"\\shard-" + shard;
    }

    // Leaves a written file and the picture it must show for djpeg.
    static void keepForDecodeCheck(const wchar_t* name, const std::wstring& file, const TestPicture& shows) {
        const std::wstring base = decodeCheckFolder() + L"\\" + name;
        ASSERT_TRUE(::CopyFileW(file.c_str(), (base + L".jpg").c_str(), FALSE));
        writePpm(base + L".expected.ppm", shows);
    }

    static constexpr Area kBand{20, 15, 97, 61};
    // The program the tests start: pixora.exe, unless a suite says otherwise.
    static inline const wchar_t* program = L"pixora.exe";
    static TestPicture* picture;
    static TestPicture* covered;
    static std::wstring* picturePath;
    Pixora app{program};
};

TestPicture* PixoraFiles::picture = nullptr;
TestPicture* PixoraFiles::covered = nullptr;
std::wstring* PixoraFiles::picturePath = nullptr;

TEST_F(PixoraFiles, OpenKindSavesTheCoveredPictureAndRestoresTheArea) {
    openAndCover();
    // No ".jpg" or ".jpeg" in the chosen name: ".jpg" is appended.
    const std::wstring chosen = freshPath(L"覆盖_open");
    const std::wstring written = freshPath(L"覆盖_open.jpg");
    saveAs(chosen);
    ASSERT_TRUE(waitUntil([&] { return exists(written); }));
    EXPECT_FALSE(exists(chosen));
    EXPECT_TRUE(commandStatesBecome(app, "11111")) << commandStates(app);

    const Bytes file = bytesOf(written);
    ASSERT_GT(file.size(), 21u);
    EXPECT_TRUE(format::StartsWithJfifSignature(file));
    EXPECT_EQ(lastBytes(file, 5), "F1 1F 13 92 14");
    const format::FileInspection inspected = format::InspectFile(file);
    ASSERT_EQ(inspected.verdict, format::OpenVerdict::OpenArea);
    EXPECT_EQ(inspected.trailer.area, (format::AreaRect{kBand.x, kBand.y, kBand.w, kBand.h}));
    // The hidden area does not show its signature to a scan for JPEG starts.
    EXPECT_FALSE(format::StartsWithJfifSignature(format::StoredAreaBytes(file, inspected.trailer)));
    keepForDecodeCheck(L"open-kind", written, *covered);

    app.openThroughDialog(written);
    ASSERT_TRUE(commandStatesBecome(app, "10000")) << commandStates(app);
    EXPECT_EQ(textOf(app.mainWindow()), L"Pixora - " + written);
    expectAreaCovered();

    command('U');
    expectViewLike(*picture);
    EXPECT_TRUE(commandStatesBecome(app, "01011")) << commandStates(app);
    ::DeleteFileW(written.c_str());
}

// The untouched pixels of `area` as the view shows them now.
TestPicture shownArea(const Pixora& app, const Area& area) {
    const ScreenPixels shown = app.viewPixels(area.x + area.w, area.y + area.h);
    TestPicture out{area.w, area.h, {}};
    for (int y = 0; y < area.h; ++y)
        for (int x = 0; x < area.w; ++x) out.pixels.push_back(shown.at(area.x + x, area.y + y) & 0xFFFFFFu);
    return out;
}

// The area JPEG decoded by the program's decoder, as 0x00RRGGBB.
TestPicture decodedArea(const Bytes& jpeg) {
    picture::JpegDecoder decoder(jpeg.data(), jpeg.size(), picture::UseOrientation::Ignore);
    if (!decoder.readHeader()) return {};
    const picture::Size size = decoder.size();
    TestPicture out{size.width, size.height, std::vector<std::uint32_t>(std::size_t(size.width) * size.height)};
    if (!decoder.decodeInto(out.pixels.data(), size.width)) return {};
    for (auto& p : out.pixels) p &= 0xFFFFFFu;
    return out;
}

// A JPEG's untouched pixels are kept from its bytes as they were opened,
// not read again from its path: the file replaced on disk while the area
// is covered changes nothing that Restore gives back, pixel for pixel.
TEST_F(PixoraFiles, RestoreOfAJpegGivesItsOwnPixelsAfterItsFileChangedOnDisk) {
    app.openThroughDialog(*picturePath);
    expectViewLike(*picture);
    const std::wstring jpeg = freshPath(L"磁盘上换掉.jpg");
    saveAs(jpeg);
    ASSERT_TRUE(waitUntil([&] { return exists(jpeg); }));
    app.openThroughDialog(jpeg);
    ASSERT_TRUE(waitUntil([&] { return textOf(app.mainWindow()) == L"Pixora - " + jpeg; }));

    // The view with the area selected (its outline shown), once it shows
    // the JPEG and stays so: what Restore must give back.
    app.dragInView(POINT{kBand.x, kBand.y}, POINT{kBand.x + kBand.w, kBand.y + kBand.h});
    ASSERT_TRUE(waitUntil([&] { return enabled(app, kCmdMosaic); }));
    const Area whole{0, 0, picture->width, picture->height};
    TestPicture selected = shownArea(app, whole);
    ASSERT_TRUE(waitUntil([&] {
        ::Sleep(300);
        TestPicture now = shownArea(app, whole);
        std::swap(now, selected);
        return now.pixels == selected.pixels &&
               worstTileDifference(app.viewPixels(picture->width, picture->height), *picture, whole) <=
                       2 * kJpegLoss;
    }));
    Pixora::clickButton(app.mainWindow(), kCmdMosaic);
    ASSERT_TRUE(commandStatesBecome(app, "11111")) << commandStates(app);
    ASSERT_TRUE(waitUntil([&] { return shownArea(app, whole).pixels != selected.pixels; })) << "nothing covered";

    {
        const HANDLE file = ::CreateFileW(jpeg.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << "Pixora holds the file it opened";
        const char other[] = "another program's bytes now";
        DWORD written = 0;
        EXPECT_TRUE(::WriteFile(file, other, sizeof other, &written, nullptr));
        ::CloseHandle(file);
    }
    command('U');
    EXPECT_TRUE(waitUntil([&] { return shownArea(app, whole).pixels == selected.pixels; }))
            << "Restore did not give back the JPEG's own pixels";
    ::DeleteFileW(jpeg.c_str());
}

TEST_F(PixoraFiles, SaveWithPasswordAsksTwiceAndSealsTheArea) {
    openAndCover();
    const std::wstring password = L"Pix2024";
    command('C');
    EXPECT_EQ(answerInputBox(L"ﾊﾟｽﾜｰﾄﾞの入力", password), L"加密保存用密码。\r\n任何文字均可作为密码。");
    // A typo in the second answer: nothing is saved, both are asked again.
    EXPECT_EQ(answerInputBox(L"ﾊﾟｽﾜｰﾄﾞの入力", L"Pix2042"), L"请再次输入同一密码以确认。");
    expectMessage(L"错误", L"两次输入的密码不一致，请重新输入。");
    EXPECT_EQ(app.waitForDialog(L"保存文件", 300), nullptr);
    const std::wstring written = freshPath(L"sealed.jpg");
    saveWithPassword(password, written);
    ASSERT_TRUE(waitForSealedSave(written));

    const Bytes file = bytesOf(written);
    EXPECT_TRUE(format::StartsWithJfifSignature(file));
    EXPECT_EQ(lastBytes(file, 5), "F3 1F 13 92 14");
    const format::FileInspection inspected = format::InspectFile(file);
    ASSERT_EQ(inspected.verdict, format::OpenVerdict::SealedArea);
    EXPECT_EQ(inspected.trailer.area, (format::AreaRect{kBand.x, kBand.y, kBand.w, kBand.h}));
    EXPECT_EQ(inspected.seal.cost, format::kSealKeyCost);
    const std::optional<Bytes> areaJpeg = unsealed(file, password);
    ASSERT_TRUE(areaJpeg.has_value());
    EXPECT_TRUE(format::StartsWithJfifSignature(*areaJpeg));

    // The password is nowhere in the file, and the attack that reads it out
    // of the XOR kind finds nothing of it here. The same attack on the XOR
    // kind of the same pictures shows that it would.
    EXPECT_FALSE(showsPartOf(file, password));
    EXPECT_FALSE(showsPartOf(xorAttack(file), password));
    EXPECT_FALSE(format::UnlockArea(file, inspected.trailer, keyOf(password.c_str())).has_value());
    const Bytes viewJpeg(file.begin(), file.end() - 21 - inspected.trailer.areaSize);
    const auto xorKind =
            format::BuildLockedAreaFile(viewJpeg, *areaJpeg, inspected.trailer.area, keyOf(password.c_str()));
    ASSERT_TRUE(xorKind.has_value());
    EXPECT_TRUE(showsPartOf(xorAttack(*xorKind), password));
    keepForDecodeCheck(L"sealed-kind", written, *covered);

    app.openThroughDialog(written);
    ASSERT_TRUE(commandStatesBecome(app, "10000")) << commandStates(app);
    expectAreaCovered();
    // A locked picture takes no selection.
    app.dragInView(POINT{10, 10}, POINT{60, 50});
    EXPECT_TRUE(commandStatesBecome(app, "10000")) << commandStates(app);

    // Another case, a prefix, one character more, and a cancelled box.
    for (auto [answer, button] : {std::pair{L"pix2024", IDOK}, std::pair{L"Pix202", IDOK}, std::pair{L"Pix20245", IDOK},
                                  std::pair{L"Pix2024", IDCANCEL}}) {
        SCOPED_TRACE(testing::Message() << "answer " << answer);
        expectSealedRefusal(answer, button);
    }

    command('U');
    answerInputBox(L"输入密码", password);
    expectViewLike(*picture, kKeyTimeoutMs);
    EXPECT_TRUE(commandStatesBecome(app, "01011")) << commandStates(app);
    // Exactly the pixels of the stored area, as its JPEG decodes.
    const TestPicture expected = decodedArea(*areaJpeg);
    ASSERT_EQ(expected.width, kBand.w);
    EXPECT_TRUE(waitUntil([&] { return shownArea(app, kBand).pixels == expected.pixels; }));
    ::DeleteFileW(written.c_str());
}

// Any text is a password: it is stored as UTF-8, whatever the code page.
TEST_F(PixoraFiles, APasswordInAnyScriptSealsAndUnlocks) {
    openAndCover();
    const std::wstring password = L"马赛克密码 Ünï \U0001F512 ﾊﾟｽﾜｰﾄﾞ";
    const std::wstring written = freshPath(L"sealed-unicode.jpg");
    saveWithPassword(password, written);
    ASSERT_TRUE(waitForSealedSave(written));
    const Bytes file = bytesOf(written);
    EXPECT_TRUE(unsealed(file, password).has_value());
    EXPECT_FALSE(showsPartOf(file, password));

    app.openThroughDialog(written);
    ASSERT_TRUE(commandStatesBecome(app, "10000")) << commandStates(app);
    // The same characters but one: refused.
    expectSealedRefusal(L"马赛克密码 Ünï \U0001F513 ﾊﾟｽﾜｰﾄﾞ");
    command('U');
    answerInputBox(L"输入密码", password);
    expectViewLike(*picture, kKeyTimeoutMs);
    EXPECT_TRUE(commandStatesBecome(app, "01011")) << commandStates(app);
    ::DeleteFileW(written.c_str());
}

// The password is the text the user meant: sealed with "é" typed as one
// character, the area opens with "e" and a combining accent, as another
// keyboard or input method types it; the file is of the version that says so.
TEST_F(PixoraFiles, APasswordTypedDecomposedOpensWhatWasSealedPrecomposed) {
    openAndCover();
    const std::wstring precomposed = L"Caf\u00E9 \u00C5ngstr\u00F6m";
    const std::wstring decomposed = L"Cafe\u0301 A\u030Angstro\u0308m";
    const std::wstring written = freshPath(L"sealed-nfc.jpg");
    saveWithPassword(precomposed, written);
    ASSERT_TRUE(waitForSealedSave(written));
    const Bytes file = bytesOf(written);
    const format::FileInspection inspected = format::InspectFile(file);
    ASSERT_EQ(inspected.verdict, format::OpenVerdict::SealedArea);
    EXPECT_EQ(inspected.seal.version, 2);
    EXPECT_TRUE(unsealed(file, precomposed).has_value());

    app.openThroughDialog(written);
    ASSERT_TRUE(commandStatesBecome(app, "10000")) << commandStates(app);
    command('U');
    answerInputBox(L"输入密码", decomposed);
    expectViewLike(*picture, kKeyTimeoutMs);
    EXPECT_TRUE(commandStatesBecome(app, "01011")) << commandStates(app);
    ::DeleteFileW(written.c_str());
}

// One changed byte anywhere after the picture (salt, encrypted area,
// trailer) and the right password no longer opens the area.
TEST_F(PixoraFiles, ASealedFileWithOneChangedByteIsRefused) {
    openAndCover();
    const std::wstring password = L"Pix2024";
    const std::wstring written = freshPath(L"sealed-original.jpg");
    saveWithPassword(password, written);
    ASSERT_TRUE(waitForSealedSave(written));
    const Bytes file = bytesOf(written);
    const format::FileInspection inspected = format::InspectFile(file);
    ASSERT_EQ(inspected.verdict, format::OpenVerdict::SealedArea);
    const std::size_t areaStart = file.size() - 21 - inspected.trailer.areaSize;

    const struct {
        const char* what;
        std::size_t at;
    } changes[] = {{"salt", areaStart + 20},
                   {"encrypted area", areaStart + 56 + (inspected.trailer.areaSize - 72) / 2},
                   {"tag", file.size() - 22},
                   {"rectangle", file.size() - 17 + 1}};
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        Bytes changed = file;
        changed[change.at] ^= 0x01;
        const std::wstring path = freshPath(L"sealed-changed.jpg");
        ASSERT_EQ(format::ReplaceFileWithBytes(path, changed), 0u);
        app.openThroughDialog(path);
        ASSERT_TRUE(commandStatesBecome(app, "10000")) << commandStates(app);
        expectSealedRefusal(password);
        // Save stays off: the locked file is never written over.
        command('S');
        EXPECT_EQ(bytesOf(path), changed);
        ::DeleteFileW(path.c_str());
    }
    ::DeleteFileW(written.c_str());
}

TEST_F(PixoraFiles, OnlyAnEmptyPasswordIsRefusedBeforeTheFileIsChosen) {
    openAndCover();
    command('C');
    answerInputBox(L"ﾊﾟｽﾜｰﾄﾞの入力", L"");
    expectMessage(L"错误", L"请输入至少一个字符作为密码。");
    EXPECT_EQ(app.waitForDialog(L"保存文件", 500), nullptr);
    // Cancel leaves the command without a word.
    command('C');
    answerInputBox(L"ﾊﾟｽﾜｰﾄﾞの入力", L"abc", IDCANCEL);
    EXPECT_EQ(app.waitForDialog(L"错误", 500), nullptr);
    EXPECT_EQ(app.waitForDialog(L"保存文件", 300), nullptr);

    // Passwords the XOR kind could not take (too long for its key, or not
    // in the code page) are fine now: the second box asks for them again.
    // Cancelling it leaves the command without a file dialog.
    for (const std::wstring& accepted : {std::wstring(300, L'a'), std::wstring(L"密码")}) {
        SCOPED_TRACE(testing::Message() << "length " << accepted.size());
        command('C');
        answerInputBox(L"ﾊﾟｽﾜｰﾄﾞの入力", accepted);
        EXPECT_EQ(answerInputBox(L"ﾊﾟｽﾜｰﾄﾞの入力", accepted, IDCANCEL), L"请再次输入同一密码以确认。");
        EXPECT_EQ(app.waitForDialog(L"保存文件", 500), nullptr);
        EXPECT_EQ(app.waitForDialog(L"错误", 300), nullptr);
    }
}

TEST_F(PixoraFiles, WithoutACoveredAreaEverySaveWritesAPlainJpeg) {
    app.openThroughDialog(*picturePath);
    ASSERT_TRUE(commandStatesBecome(app, "00011"));

    const std::wstring plain = freshPath(L"plain.jpeg");  // ".jpeg" keeps the name
    saveAs(plain);
    ASSERT_TRUE(waitUntil([&] { return exists(plain); }));
    EXPECT_FALSE(exists(plain + L".jpg"));
    EXPECT_TRUE(commandStatesBecome(app, "01011")) << commandStates(app);
    const std::wstring withPassword = freshPath(L"plain-pw.jpg");
    saveWithPassword(L"abc", withPassword);
    ASSERT_TRUE(waitUntil([&] { return exists(withPassword); }));

    // A selection of height 0 away from the origin: Mosaic is accepted but
    // covers nothing, so nothing is hidden either.
    app.dragInView(POINT{30, 40}, POINT{90, 40});
    ASSERT_TRUE(waitUntil([&] { return enabled(app, kCmdMosaic); }));
    Pixora::clickButton(app.mainWindow(), kCmdMosaic);
    ASSERT_TRUE(waitUntil([&] { return enabled(app, kCmdRestore); }));
    const std::wstring emptyArea = freshPath(L"empty-area.jpg");
    saveAs(emptyArea);
    ASSERT_TRUE(waitUntil([&] { return exists(emptyArea); }));

    for (const std::wstring& path : {plain, withPassword, emptyArea}) {
        SCOPED_TRACE(std::string(path.begin(), path.end()));
        const Bytes file = bytesOf(path);
        EXPECT_TRUE(format::StartsWithJfifSignature(file));
        EXPECT_EQ(lastBytes(file, 2), "FF D9");  // ends at the JPEG's end: no trailer
        EXPECT_EQ(format::InspectFile(file).verdict, format::OpenVerdict::Plain);
    }
    keepForDecodeCheck(L"plain", plain, *picture);
    keepForDecodeCheck(L"empty-area", emptyArea, *picture);

    // A plain file opens as a plain picture.
    app.openThroughDialog(plain);
    ASSERT_TRUE(commandStatesBecome(app, "00011")) << commandStates(app);
    expectViewLike(*picture);
    for (const std::wstring& path : {plain, withPassword, emptyArea}) ::DeleteFileW(path.c_str());
}

// `picture` as a PNG file, by the system's imaging codecs.
bool writePng(const std::wstring& path, const TestPicture& picture) {
    OleSession com;
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IWICStream> stream;
    ComPtr<IWICBitmapEncoder> encoder;
    ComPtr<IWICBitmapFrameEncode> frame;
    if (FAILED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                  reinterpret_cast<void**>(factory.out()))) ||
        FAILED(factory->CreateStream(stream.out())) ||
        FAILED(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE)) ||
        FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.out())) ||
        FAILED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache)) ||
        FAILED(encoder->CreateNewFrame(frame.out(), nullptr)) || FAILED(frame->Initialize(nullptr)) ||
        FAILED(frame->SetSize(picture.width, picture.height)))
        return false;
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGR;
    if (FAILED(frame->SetPixelFormat(&format))) return false;
    std::vector<std::uint32_t> pixels(picture.pixels);
    const UINT stride = static_cast<UINT>(picture.width) * 4;
    return SUCCEEDED(frame->WritePixels(picture.height, stride, stride * picture.height,
                                        reinterpret_cast<BYTE*>(pixels.data()))) &&
           SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
}

// Save of a picture opened from a bitmap or a PNG writes the JPEG under its
// name followed by ".jpg", beside it: the original stays as it was.
TEST_F(PixoraFiles, SaveOfABitmapOrPngWritesTheJpegBesideItAndKeepsIt) {
    for (const wchar_t* name : {L"照片.bmp", L"照片.png"}) {
        SCOPED_TRACE(testing::Message() << (std::wcsstr(name, L".png") ? "png" : "bmp"));
        const std::wstring original = freshPath(name);
        const std::wstring written = freshPath(std::wstring(name) + L".jpg");
        if (std::wcsstr(name, L".png"))
            ASSERT_TRUE(writePng(original, *picture));
        else
            ASSERT_TRUE(::CopyFileW(picturePath->c_str(), original.c_str(), FALSE));
        const Bytes originalBytes = bytesOf(original);
        app.openThroughDialog(original);
        ASSERT_TRUE(commandStatesBecome(app, "00011"));
        expectViewLike(*picture);
        coverBand();

        command('S');
        ASSERT_TRUE(waitUntil(
                [&] { return format::InspectFile(bytesOf(written)).verdict == format::OpenVerdict::OpenArea; }));
        EXPECT_EQ(bytesOf(original), originalBytes);
        const Bytes file = bytesOf(written);

        // The saved file is the document's file now: Save again replaces it
        // in place with the same picture.
        command('S');
        EXPECT_TRUE(waitUntil([&] { return bytesOf(written).size() == file.size(); }));
        EXPECT_FALSE(exists(written + L".jpg"));
        EXPECT_EQ(bytesOf(original), originalBytes);
        for (const std::wstring& path : {original, written}) ::DeleteFileW(path.c_str());
    }
}

// A stored-area file of each earlier kind built by the format library around
// JPEGs of the writer the program loads: the open kind, and the XOR kind with
// the password "k3y" (or another).
struct LibraryFiles {
    Bytes openKind, lockedKind;
};
LibraryFiles makeLibraryFiles(const TestPicture& picture, const TestPicture& covered, const Area& band,
                              const wchar_t* lockPassword = L"k3y") {
    const std::wstring testFolder = testProgramFolder();
    const savejpg::JpegWriter writer =
            savejpg::JpegWriter::Load(testFolder.substr(0, testFolder.find_last_of(L"\\/")), L"");
    EXPECT_TRUE(writer.loaded());
    const TestPicture area = crop(picture, band);
    PictureDc coveredDc(covered), areaDc(area);
    const auto viewJpeg =
            writer.EncodeToBytes(coveredDc.get(), covered.width, covered.height, 85, temporaryPath(L"h4-view.jpg"));
    const auto areaJpeg =
            writer.EncodeToBytes(areaDc.get(), area.width, area.height, 85, temporaryPath(L"h4-area.jpg"));
    if (!viewJpeg || !areaJpeg) {
        ADD_FAILURE() << "the writer made no JPEG";
        return {};
    }
    const format::AreaRect rect{band.x, band.y, band.w, band.h};
    const format::RandomPrefix prefix{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    return LibraryFiles{format::BuildOpenAreaFile(*viewJpeg, *areaJpeg, rect, prefix).value(),
                        format::BuildLockedAreaFile(*viewJpeg, *areaJpeg, rect, keyOf(lockPassword)).value()};
}

TEST_F(PixoraFiles, FilesOfTheFormatLibraryOpenAndRefusedOnesChangeNothing) {
    const LibraryFiles files = makeLibraryFiles(*picture, *covered, kBand);
    const Bytes& openKind = files.openKind;
    const Bytes& lockedKind = files.lockedKind;
    ASSERT_FALSE(openKind.empty());

    const std::wstring openPath = freshPath(L"library-open.jpg"), lockedPath = freshPath(L"library-locked.jpg");
    ASSERT_EQ(format::ReplaceFileWithBytes(openPath, openKind), 0u);
    ASSERT_EQ(format::ReplaceFileWithBytes(lockedPath, lockedKind), 0u);

    app.openThroughDialog(openPath);
    ASSERT_TRUE(commandStatesBecome(app, "10000")) << commandStates(app);
    expectAreaCovered();
    command('U');
    expectViewLike(*picture);

    app.openThroughDialog(lockedPath);
    ASSERT_TRUE(commandStatesBecome(app, "10000")) << commandStates(app);
    command('U');
    answerInputBox(L"输入密码", L"k3y");
    expectWeakLockNotice();
    expectViewLike(*picture);
    ASSERT_EQ(commandStates(app), "01011");

    // Files that are refused, each with its message: a newer program's, a
    // file too short to classify, an empty one, one that is only a trailer.
    Bytes newer = openKind;
    newer.at(newer.size() - 1) = 21;
    const std::wstring newerPath = freshPath(L"newer.jpg"), shortPath = freshPath(L"short.jpg"),
                       emptyPath = freshPath(L"empty.jpg"), trailerPath = freshPath(L"trailer-only.jpg");
    ASSERT_EQ(format::ReplaceFileWithBytes(newerPath, newer), 0u);
    ASSERT_EQ(format::ReplaceFileWithBytes(shortPath, Bytes{0xF1, 0x1F, 0x13, 0x92}), 0u);
    ASSERT_EQ(format::ReplaceFileWithBytes(emptyPath, Bytes{}), 0u);
    ASSERT_EQ(format::ReplaceFileWithBytes(trailerPath, Bytes(openKind.end() - 21, openKind.end())), 0u);

    app.openThroughDialog(newerPath);
    expectMessage(L"ﾊﾞｰｼﾞｮﾝｴﾗｰ",
                  L"新しいﾊﾞｰｼﾞｮﾝで作成された画像なので扱う事ができません｡\r\n最新のPixoraをお使いください。\r\n"
                  L"ﾒﾆｭｰの[ﾍﾙﾌﾟ] [Pixora ﾎｰﾑﾍﾟｰｼﾞ] から最新版をﾀﾞｳﾝﾛｰﾄﾞできます。");
    for (const std::wstring& path : {shortPath, emptyPath, trailerPath}) {
        app.openThroughDialog(path);
        expectMessage(L"Pixora", L"画像ファイルが読み込めません");
    }
    EXPECT_TRUE(app.isRunning());
    expectViewLike(*picture);
    EXPECT_TRUE(commandStatesBecome(app, "01011")) << commandStates(app);
    // The caption still names the file that is shown, which Save writes.
    EXPECT_EQ(textOf(app.mainWindow()), L"Pixora - " + lockedPath);

    // Save goes to the file that is shown, never over a refused one. The
    // file was locked, and the restored picture covers nothing: written
    // openly only after a Yes. A whole picture is encoded and written: on a
    // busy machine that takes as long as making a key.
    command('S');
    answerWithoutLockQuestion(IDYES);
    EXPECT_TRUE(
            waitUntil([&] { return format::InspectFile(bytesOf(lockedPath)).verdict == format::OpenVerdict::Plain; },
                      kKeyTimeoutMs))
            << "dialogs shown:" << shownDialogs();
    EXPECT_EQ(bytesOf(newerPath), newer);
    EXPECT_EQ(bytesOf(shortPath).size(), 4u);
    for (const std::wstring& path : {openPath, lockedPath, newerPath, shortPath, emptyPath, trailerPath})
        ::DeleteFileW(path.c_str());
}

// A sealed file made by the format library around the writer's JPEGs of the
// test pictures, its key at `cost`.
Bytes sealedLibraryFile(const TestPicture& picture, const TestPicture& covered, const Area& band,
                        const std::wstring& password, const format::KeyCost& cost) {
    const std::wstring testFolder = testProgramFolder();
    const savejpg::JpegWriter writer =
            savejpg::JpegWriter::Load(testFolder.substr(0, testFolder.find_last_of(L"\\/")), L"");
    const TestPicture area = crop(picture, band);
    PictureDc coveredDc(covered), areaDc(area);
    const auto viewJpeg =
            writer.EncodeToBytes(coveredDc.get(), covered.width, covered.height, 85, temporaryPath(L"s8-view.jpg"));
    const auto areaJpeg =
            writer.EncodeToBytes(areaDc.get(), area.width, area.height, 85, temporaryPath(L"s8-area.jpg"));
    const auto header = format::NewSealHeader(cost);
    if (!viewJpeg || !areaJpeg || !header) return {};
    const auto key = format::DeriveSealKey(format::ByteView(utf8Of(password)), *header);
    if (!key) return {};
    return format::BuildSealedAreaFile(*viewJpeg, *areaJpeg, format::AreaRect{band.x, band.y, band.w, band.h}, *header,
                                       *key)
            .value_or(Bytes{});
}

// The key is made on a worker thread behind a small window with Cancel: the
// main window keeps answering meanwhile, and Cancel leaves the area locked
// without a message. A file asking eight times the program's own cost (the
// most a reader takes) still opens; one asking the cost earlier versions
// took (64 passes over 1 GiB) is refused at once with its own message.
TEST_F(PixoraFiles, AKeyIsMadeBehindAWindowThatCancels) {
    const std::wstring password = L"Pix2024";
    // Eight times the program's passes: eight times its work.
    const format::KeyCost eightTimes{format::kMaxKeyCost.passes, format::kSealKeyCost.memoryKiB};
    const Bytes file = sealedLibraryFile(*picture, *covered, kBand, password, eightTimes);
    ASSERT_FALSE(file.empty());
    const std::wstring costly = freshPath(L"sealed-8x.jpg");
    ASSERT_EQ(format::ReplaceFileWithBytes(costly, file), 0u);

    app.openThroughDialog(costly);
    ASSERT_TRUE(commandStatesBecome(app, "10000")) << commandStates(app);
    command('U');
    answerInputBox(L"输入密码", password);
    HWND progress = app.waitForDialog(L"请稍候");
    ASSERT_NE(progress, nullptr) << "no window while the key is made";
    EXPECT_EQ(textOf(::GetDlgItem(progress, kIdKeyProgressText)), L"正在由密码生成密钥…");
    DWORD_PTR ignored = 0;
    EXPECT_NE(::SendMessageTimeoutW(app.mainWindow(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &ignored), 0)
            << "the main window does not answer while the key is made";
    EXPECT_TRUE(::IsWindow(progress)) << "the key was made before Cancel could be tried";
    Pixora::clickButton(progress, IDCANCEL);
    // Had the window waited for the key, the area would come back now.
    EXPECT_TRUE(waitUntil([&] { return !::IsWindow(progress); }));
    EXPECT_EQ(app.waitForDialog(L"密码错误", 500), nullptr) << shownDialogs();
    expectAreaCovered();
    EXPECT_TRUE(commandStatesBecome(app, "10000")) << commandStates(app);

    command('U');
    answerInputBox(L"输入密码", password);
    expectViewLike(*picture, kKeyTimeoutMs);
    EXPECT_TRUE(commandStatesBecome(app, "01011")) << commandStates(app);

    // The same file asking for 64 passes over 1 GiB.
    Bytes tooCostly = file;
    const std::size_t header = file.size() - 21 - format::InspectFile(file).trailer.areaSize;
    const std::uint8_t cost[] = {0, 0, 0, 64, 0, 0x10, 0, 0};
    std::copy(std::begin(cost), std::end(cost), tooCostly.begin() + header + 8);
    const std::wstring refusedPath = freshPath(L"sealed-64x.jpg");
    ASSERT_EQ(format::ReplaceFileWithBytes(refusedPath, tooCostly), 0u);
    app.openThroughDialog(refusedPath);
    expectMessage(
            L"Pixora",
            L"此文件的密码锁要求的计算量超出本程序的上限，可能是被改动过的文件。\r\n图片已打开，但保存的区域无法复原。",
            10000);
    expectAreaCovered();
    EXPECT_TRUE(commandStatesBecome(app, "00011")) << commandStates(app);
    for (const std::wstring& path : {costly, refusedPath}) ::DeleteFileW(path.c_str());
}

// `file` with its stored area replaced by `area` and the trailer's
// rectangle by `rect`.
Bytes withStoredArea(const Bytes& file, const Bytes& area, const format::AreaRect& rect) {
    const format::Trailer trailer = format::InspectFile(file).trailer;
    Bytes out(file.begin(), file.end() - 21 - trailer.areaSize);
    out.insert(out.end(), area.begin(), area.end());
    format::Trailer changed = trailer;
    changed.area = rect;
    changed.areaSize = static_cast<std::uint32_t>(area.size());
    const auto trailerBytes = format::EncodeTrailer(changed);
    out.insert(out.end(), trailerBytes.begin(), trailerBytes.end());
    return out;
}

// A stored-area file whose area is lost while the picture in front is sound
// opens as that picture, as every other viewer shows it, with a message that
// the area cannot be restored.
TEST_F(PixoraFiles, DamagedStoredAreasOpenAsThePictureWithTheirMessage) {
    const LibraryFiles files = makeLibraryFiles(*picture, *covered, kBand);
    ASSERT_FALSE(files.openKind.empty());
    const Bytes& file = files.openKind;
    const format::Trailer trailer = format::InspectFile(file).trailer;
    const format::ByteView stored = format::StoredAreaBytes(file, trailer);
    const Bytes area(stored.data, stored.data + stored.size);
    const format::AreaRect rect{kBand.x, kBand.y, kBand.w, kBand.h};

    Bytes outside = file;
    outside[outside.size() - 9] = 0x7F;  // the area would begin before the file
    const Bytes cutShort = withStoredArea(file, Bytes(area.begin(), area.begin() + area.size() / 2), rect);
    const Bytes otherSize = withStoredArea(file, area, format::AreaRect{rect.x, rect.y, rect.width + 1, rect.height});
    struct Case {
        const wchar_t* name;
        const Bytes& bytes;
    };
    for (const Case& c : {Case{L"outside", outside}, Case{L"cut-short", cutShort}, Case{L"other-size", otherSize}}) {
        SCOPED_TRACE(std::string(c.name, c.name + std::wcslen(c.name)));
        const std::wstring path = freshPath(std::wstring(L"damaged-") + c.name + L".jpg");
        ASSERT_EQ(format::ReplaceFileWithBytes(path, c.bytes), 0u);
        app.openThroughDialog(path);
        expectMessage(L"Pixora", L"此文件中保存的区域已损坏，无法复原。");
        expectAreaCovered();
        EXPECT_TRUE(commandStatesBecome(app, "00011")) << commandStates(app);
        EXPECT_EQ(textOf(app.mainWindow()), L"Pixora - " + path);
        ::DeleteFileW(path.c_str());
    }
}

// Only the first ten unlocked bytes used to be compared with the JPEG
// signature, so a password wrong from its eleventh character on was taken,
// damaged pixels came back and Save replaced the locked file with them.
// Files of the XOR kind still open, so the check still matters for them.
TEST_F(PixoraFiles, APasswordWrongOnlyInItsLastCharacterIsRefused) {
    const std::wstring password = L"abcdefghijklmnopqrstuvwxyz0123";
    const std::wstring almost = L"abcdefghijklmnopqrstuvwxyz0124";
    const LibraryFiles files = makeLibraryFiles(*picture, *covered, kBand, password.c_str());
    ASSERT_FALSE(files.lockedKind.empty());
    const Bytes& file = files.lockedKind;
    const std::wstring locked = freshPath(L"locked-30.jpg");
    ASSERT_EQ(format::ReplaceFileWithBytes(locked, file), 0u);
    const format::FileInspection inspected = format::InspectFile(file);
    ASSERT_EQ(inspected.verdict, format::OpenVerdict::LockedArea);
    // The near miss passes the signature check: only the decode tells.
    ASSERT_TRUE(format::UnlockArea(file, inspected.trailer, keyOf(almost.c_str())).has_value());

    app.openThroughDialog(locked);
    ASSERT_TRUE(commandStatesBecome(app, "10000")) << commandStates(app);
    command('U');
    EXPECT_EQ(answerInputBox(L"输入密码", almost), L"请输入复原密码。");
    expectMessage(L"密码错误", L"密码不正确");
    expectAreaCovered();
    EXPECT_TRUE(commandStatesBecome(app, "10000")) << commandStates(app);
    command('S');
    EXPECT_EQ(app.waitForDialog(L"保存文件", 500), nullptr);
    EXPECT_EQ(bytesOf(locked), file);

    command('U');
    answerInputBox(L"输入密码", password);
    expectWeakLockNotice();
    expectViewLike(*picture);
    EXPECT_TRUE(commandStatesBecome(app, "01011")) << commandStates(app);
    ::DeleteFileW(locked.c_str());
}

// A camera's "IMG_0001.JPG" is saved as itself: the ".jpg" rule ignores
// letter case, as Windows file names do.
TEST_F(PixoraFiles, SavingAnUpperCaseJpgKeepsItsName) {
    app.openThroughDialog(*picturePath);
    ASSERT_TRUE(commandStatesBecome(app, "00011"));
    const std::wstring camera = freshPath(L"IMG_0001.JPG");
    ::DeleteFileW((camera + L".jpg").c_str());
    saveAs(camera);
    ASSERT_TRUE(waitUntil([&] { return exists(camera); }));
    EXPECT_EQ(textOf(app.mainWindow()), L"Pixora - " + camera);

    app.openThroughDialog(camera);
    ASSERT_TRUE(commandStatesBecome(app, "00011"));
    app.dragInView(POINT{kBand.x, kBand.y}, POINT{kBand.x + kBand.w, kBand.y + kBand.h});
    ASSERT_TRUE(waitUntil([&] { return enabled(app, kCmdMosaic); }));
    Pixora::clickButton(app.mainWindow(), kCmdMosaic);
    ASSERT_TRUE(waitUntil([&] { return enabled(app, kCmdSave); }));
    command('S');
    EXPECT_TRUE(
            waitUntil([&] { return format::InspectFile(bytesOf(camera)).verdict == format::OpenVerdict::OpenArea; }));
    EXPECT_FALSE(exists(camera + L".jpg"));
    EXPECT_EQ(textOf(app.mainWindow()), L"Pixora - " + camera);
    ::DeleteFileW(camera.c_str());
}

// When the ".jpg" rule writes another file than the one named, and that
// file exists, the save asks first, as the save dialog does about the named
// one; No writes nothing and deletes nothing.
TEST_F(PixoraFiles, ANameTheJpgRuleChangesAsksBeforeReplacing) {
    openAndCover();
    const std::wstring typed = freshPath(L"holiday");
    const std::wstring written = freshPath(L"holiday.jpg");
    const Bytes earlier{'e', 'a', 'r', 'l', 'i', 'e', 'r'};
    ASSERT_EQ(format::ReplaceFileWithBytes(written, earlier), 0u);

    saveAs(typed);
    expectQuestionAndAnswer(written, IDNO);
    EXPECT_EQ(bytesOf(written), earlier);
    EXPECT_FALSE(exists(typed));
    EXPECT_EQ(textOf(app.mainWindow()), L"Pixora - " + *picturePath);

    saveAs(typed);
    expectQuestionAndAnswer(written, IDYES);
    EXPECT_TRUE(
            waitUntil([&] { return format::InspectFile(bytesOf(written)).verdict == format::OpenVerdict::OpenArea; }));
    EXPECT_EQ(textOf(app.mainWindow()), L"Pixora - " + written);
    ::DeleteFileW(written.c_str());
}

TEST_F(PixoraFiles, SaveOfABitmapAsksBeforeReplacingItsJpeg) {
    const std::wstring bitmap = freshPath(L"照片2.bmp");
    const std::wstring written = freshPath(L"照片2.bmp.jpg");
    ASSERT_TRUE(::CopyFileW(picturePath->c_str(), bitmap.c_str(), FALSE));
    const Bytes earlier{'k', 'e', 'e', 'p'};
    ASSERT_EQ(format::ReplaceFileWithBytes(written, earlier), 0u);
    app.openThroughDialog(bitmap);
    ASSERT_TRUE(commandStatesBecome(app, "00011"));
    app.dragInView(POINT{kBand.x, kBand.y}, POINT{kBand.x + kBand.w, kBand.y + kBand.h});
    ASSERT_TRUE(waitUntil([&] { return enabled(app, kCmdMosaic); }));
    Pixora::clickButton(app.mainWindow(), kCmdMosaic);
    ASSERT_TRUE(waitUntil([&] { return enabled(app, kCmdSave); }));

    command('S');
    expectQuestionAndAnswer(written, IDNO);
    EXPECT_EQ(bytesOf(written), earlier);
    EXPECT_TRUE(exists(bitmap));
    EXPECT_EQ(textOf(app.mainWindow()), L"Pixora - " + bitmap);

    command('S');
    expectQuestionAndAnswer(written, IDYES);
    EXPECT_TRUE(
            waitUntil([&] { return format::InspectFile(bytesOf(written)).verdict == format::OpenVerdict::OpenArea; }));
    EXPECT_TRUE(exists(bitmap));
    EXPECT_EQ(textOf(app.mainWindow()), L"Pixora - " + written);
    ::DeleteFileW(written.c_str());
}

// Once a file is locked it stays locked until the user says otherwise: Save
// locks it again (fresh salt and nonce, the same password), right after
// 加密保存 and after the file was opened and unlocked; writing it openly,
// by Save As or by a save without a covered area, asks first, and No writes
// nothing.
TEST_F(PixoraFiles, SaveKeepsALockedFileLocked) {
    openAndCover();
    const std::wstring password = L"Pix2024";
    const std::wstring written = freshPath(L"stays-sealed.jpg");
    saveWithPassword(password, written);
    ASSERT_TRUE(waitForSealedSave(written));
    Bytes before = bytesOf(written);

    command('S');
    expectSealedAgain(written, before, password);
    before = bytesOf(written);

    command('A');
    answerWithoutLockQuestion(IDNO);
    EXPECT_EQ(app.waitForDialog(L"保存文件", 500), nullptr) << "a file dialog after No";

    app.openThroughDialog(written);
    ASSERT_TRUE(commandStatesBecome(app, "10000")) << commandStates(app);
    command('U');
    answerInputBox(L"输入密码", password);
    expectViewLike(*picture, kKeyTimeoutMs);
    ASSERT_TRUE(commandStatesBecome(app, "01011")) << commandStates(app);
    // Restored, the picture covers nothing: saving it would drop the lock.
    command('S');
    answerWithoutLockQuestion(IDNO);
    EXPECT_EQ(app.waitForDialog(L"保存文件", 500), nullptr);
    EXPECT_EQ(bytesOf(written), before);
    coverBand();
    command('S');
    expectSealedAgain(written, before, password);

    // Yes: Save As writes the open kind to the file chosen; the locked file
    // stays as it is, and the document is an open one from then on.
    const std::wstring open = freshPath(L"no-longer-sealed.jpg");
    command('A');
    answerWithoutLockQuestion(IDYES);
    app.answerFileDialog(L"保存文件", open);
    EXPECT_TRUE(waitUntil([&] { return format::InspectFile(bytesOf(open)).verdict == format::OpenVerdict::OpenArea; }));
    EXPECT_EQ(format::InspectFile(bytesOf(written)).verdict, format::OpenVerdict::SealedArea);
    const Bytes openBytes = bytesOf(open);
    command('S');
    EXPECT_TRUE(waitUntil([&] { return bytesOf(open) != openBytes; })) << "dialogs shown:" << shownDialogs();
    EXPECT_EQ(format::InspectFile(bytesOf(open)).verdict, format::OpenVerdict::OpenArea);
    for (const std::wstring& path : {written, open}) ::DeleteFileW(path.c_str());
}

// Whether `bytes` hold, anywhere, the start of a JPEG of w x h pixels.
bool holdsJpegOfSize(const Bytes& bytes, int w, int h) {
    for (std::size_t at = 0; at + 3 < bytes.size(); ++at) {
        if (bytes[at] != 0xFF || bytes[at + 1] != 0xD8 || bytes[at + 2] != 0xFF) continue;
        picture::JpegDecoder decoder(bytes.data() + at, bytes.size() - at, picture::UseOrientation::Ignore);
        if (decoder.readHeader() && decoder.size().width == w && decoder.size().height == h) return true;
    }
    return false;
}

// pixora.exe with every buffer it or its JPEG writer hands to WriteFile
// recorded, each as a file of the folder `writes`.
class RecordedPixoraFiles : public PixoraFiles {
protected:
    static void SetUpTestSuite() {
        PixoraFiles::SetUpTestSuite();
        writes = new std::wstring(temporaryPath(L"pixora-writes"));
        ::CreateDirectoryW(writes->c_str(), nullptr);
        ::SetEnvironmentVariableW(L"PIXORA_TEST_WRITE_LOG", writes->c_str());
        program = L"pixora_with_faults.exe";
    }
    static void TearDownTestSuite() {
        program = L"pixora.exe";
        ::SetEnvironmentVariableW(L"PIXORA_TEST_WRITE_LOG", nullptr);
        for (const std::wstring& file : recorded()) ::DeleteFileW(file.c_str());
        ::RemoveDirectoryW(writes->c_str());
        delete writes;
        PixoraFiles::TearDownTestSuite();
    }

    static std::vector<std::wstring> recorded() {
        std::vector<std::wstring> files;
        WIN32_FIND_DATAW found{};
        HANDLE search = ::FindFirstFileW((*writes + L"\\w*.bin").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return files;
        do files.push_back(*writes + L"\\" + found.cFileName);
        while (::FindNextFileW(search, &found));
        ::FindClose(search);
        return files;
    }

    static std::wstring* writes;
};
std::wstring* RecordedPixoraFiles::writes = nullptr;

// The area of every save is encoded in memory, from the kept pixels: no
// buffer written to any file holds a JPEG of it, not even for a moment, and
// least of all the area that 加密保存 locks. The view's JPEG, which goes
// through the JPEG writer's work file, shows that the record would see one.
TEST_F(RecordedPixoraFiles, TheAreaToBeLockedNeverReachesAFile) {
    const struct {
        const char* save;
        bool sealed;
    } cases[] = {{"Save As", false}, {"Save with password", true}};
    openAndCover();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.save);
        for (const std::wstring& file : recorded()) ::DeleteFileW(file.c_str());
        const std::wstring written = freshPath(L"recorded.jpg");
        if (c.sealed) {
            saveWithPassword(L"Pix2024", written);
            ASSERT_TRUE(waitForSealedSave(written));
        } else {
            saveAs(written);
            ASSERT_TRUE(waitUntil([&] { return exists(written); }));
        }
        const std::vector<std::wstring> files = recorded();
        // At least the file itself was written through the record.
        ASSERT_FALSE(files.empty());
        bool areaSeen = false;
        bool viewSeen = false;
        for (const std::wstring& file : files) {
            const Bytes bytes = bytesOf(file);
            areaSeen = areaSeen || holdsJpegOfSize(bytes, kBand.w, kBand.h);
            viewSeen = viewSeen || holdsJpegOfSize(bytes, picture->width, picture->height);
        }
        EXPECT_FALSE(areaSeen);
        EXPECT_TRUE(viewSeen);
        ::DeleteFileW(written.c_str());
    }
}

// The work files of a save are made for it alone: two programs saving at the
// same moment each write their own pictures, even with the old shared names
// in the temporary folder taken, and no work file stays behind.
TEST_F(PixoraFiles, TwoProgramsSavingAtOnceEachWriteTheirOwnPictures) {
    std::vector<std::wstring> blocked;
    for (const wchar_t* name : {L"work.jpg", L"work2.jpg"}) {
        const std::wstring path = temporaryPath(name);
        ::DeleteFileW(path.c_str());
        if (::CreateDirectoryW(path.c_str(), nullptr)) blocked.push_back(path);
    }
    struct RemoveFolders {
        const std::vector<std::wstring>& paths;
        ~RemoveFolders() {
            for (const std::wstring& p : paths) ::RemoveDirectoryW(p.c_str());
        }
    } removeFolders{blocked};

    TestPicture inverted = *picture;
    for (auto& p : inverted.pixels) p = 0xFFFFFFu - p;
    const std::wstring invertedPath = freshPath(L"inverted.bmp");
    writeBmp(invertedPath, inverted);

    // Side by side, so that a click meant for one never lands on the other.
    Pixora other;
    ::SetWindowPos(app.mainWindow(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ::SetWindowPos(other.mainWindow(), nullptr, 640, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    openAndCover();
    other.openThroughDialog(invertedPath);
    other.dragInView(POINT{kBand.x, kBand.y}, POINT{kBand.x + kBand.w, kBand.y + kBand.h});
    ASSERT_TRUE(waitUntil([&] { return ::IsWindowEnabled(other.control(kCmdMosaic)) != FALSE; }));
    Pixora::clickButton(other.mainWindow(), kCmdMosaic);
    ASSERT_TRUE(waitUntil([&] { return ::IsWindowEnabled(other.control(kCmdSaveAs)) != FALSE; }));

    const std::wstring first = freshPath(L"at-once-1.jpg"), second = freshPath(L"at-once-2.jpg");
    command('A');
    HWND firstDialog = app.fillFileDialog(L"保存文件", first);
    other.focusMainWindow();
    pressKeys({VK_CONTROL, 'A'});
    HWND secondDialog = other.fillFileDialog(L"保存文件", second);
    ASSERT_TRUE(firstDialog && secondDialog);
    // Both OK buttons at once, without waiting for either save.
    ::PostMessageW(firstDialog, WM_COMMAND, IDOK, 0);
    ::PostMessageW(secondDialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(waitUntil([&] {
        return format::InspectFile(bytesOf(first)).verdict == format::OpenVerdict::OpenArea &&
               format::InspectFile(bytesOf(second)).verdict == format::OpenVerdict::OpenArea;
    })) << "the saves did not both complete";

    // Each file restores its own program's picture.
    const struct {
        Pixora& program;
        const std::wstring& file;
        const TestPicture& shows;
    } checks[] = {{app, second, inverted}, {other, first, *picture}};
    for (const auto& c : checks) {
        c.program.openThroughDialog(c.file);
        ASSERT_TRUE(waitUntil([&] { return ::IsWindowEnabled(c.program.control(kCmdRestore)) != FALSE; }));
        c.program.focusMainWindow();
        pressKeys({VK_CONTROL, 'U'});
        double worst = 0;
        waitUntil([&] {
            worst = worstTileDifference(c.program.viewPixels(c.shows.width, c.shows.height), c.shows,
                                        Area{0, 0, c.shows.width, c.shows.height});
            return worst <= kJpegLoss;
        });
        EXPECT_LE(worst, kJpegLoss);
    }

    WIN32_FIND_DATAW found{};
    HANDLE search = ::FindFirstFileW(temporaryPath(L"pxw*.tmp").c_str(), &found);
    EXPECT_EQ(search, INVALID_HANDLE_VALUE) << "a work file stayed behind";
    if (search != INVALID_HANDLE_VALUE) ::FindClose(search);
    for (const std::wstring& path : {first, second, invertedPath}) ::DeleteFileW(path.c_str());
}

// The hidden area is decoded from the file's bytes in memory, never written
// to the work file (where an unlocked area would lie in the clear): with a
// folder in the way of that file, where nothing can be written, both kinds
// still open and restore.
TEST_F(PixoraFiles, StoredAreasOpenAndRestoreWithoutAWorkFile) {
    const std::wstring workFile = temporaryPath(L"work2.jpg");
    ::DeleteFileW(workFile.c_str());
    ASSERT_TRUE(::CreateDirectoryW(workFile.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS);
    // Gone again however the test ends: saving needs the work file.
    struct RemoveFolder {
        const std::wstring& path;
        ~RemoveFolder() { ::RemoveDirectoryW(path.c_str()); }
    } removeFolder{workFile};
    const LibraryFiles files = makeLibraryFiles(*picture, *covered, kBand);
    ASSERT_FALSE(files.openKind.empty());
    const std::wstring openPath = freshPath(L"no-work-open.jpg"), lockedPath = freshPath(L"no-work-locked.jpg");
    ASSERT_EQ(format::ReplaceFileWithBytes(openPath, files.openKind), 0u);
    ASSERT_EQ(format::ReplaceFileWithBytes(lockedPath, files.lockedKind), 0u);

    app.openThroughDialog(openPath);
    ASSERT_TRUE(commandStatesBecome(app, "10000")) << commandStates(app);
    expectAreaCovered();
    command('U');
    expectViewLike(*picture);

    app.openThroughDialog(lockedPath);
    ASSERT_TRUE(commandStatesBecome(app, "10000")) << commandStates(app);
    command('U');
    answerInputBox(L"输入密码", L"k3y");
    expectWeakLockNotice();
    expectViewLike(*picture);
    EXPECT_TRUE(commandStatesBecome(app, "01011")) << commandStates(app);

    for (const std::wstring& path : {openPath, lockedPath}) ::DeleteFileW(path.c_str());
}

}  // namespace
}  // namespace pixora::gui
