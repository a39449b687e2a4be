// Loading pictures through the system's picture loader: bitmap files pixel
// for pixel, JPEG files with bytes after their end (a stored-area file),
// Unicode file names, and the error for a file that is no picture.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "picture_loader.h"
#include "test_pictures.h"

namespace pixora::win {
namespace {

// A 16 x 8 JPEG: the left half red, the right half blue.
const unsigned char kRedBlueJpeg[] = {
        0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01,
        0x00, 0x00, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x02, 0x01, 0x01, 0x01, 0x01, 0x01, 0x02, 0x01, 0x01, 0x01, 0x02,
        0x02, 0x02, 0x02, 0x02, 0x04, 0x03, 0x02, 0x02, 0x02, 0x02, 0x05, 0x04, 0x04, 0x03, 0x04, 0x06, 0x05, 0x06,
        0x06, 0x06, 0x05, 0x06, 0x06, 0x06, 0x07, 0x09, 0x08, 0x06, 0x07, 0x09, 0x07, 0x06, 0x06, 0x08, 0x0b, 0x08,
        0x09, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x06, 0x08, 0x0b, 0x0c, 0x0b, 0x0a, 0x0c, 0x09, 0x0a, 0x0a, 0x0a, 0xff,
        0xdb, 0x00, 0x43, 0x01, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x05, 0x03, 0x03, 0x05, 0x0a, 0x07, 0x06, 0x07,
        0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a,
        0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a,
        0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0xff, 0xc0, 0x00, 0x11,
        0x08, 0x00, 0x08, 0x00, 0x10, 0x03, 0x01, 0x11, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0xff, 0xc4, 0x00,
        0x14, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x08, 0xff, 0xc4, 0x00, 0x14, 0x10, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xc4, 0x00, 0x16, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0a, 0x08, 0x09, 0xff, 0xc4, 0x00, 0x14, 0x11, 0x01, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xda, 0x00,
        0x0c, 0x03, 0x01, 0x00, 0x02, 0x11, 0x03, 0x11, 0x00, 0x3f, 0x00, 0x17, 0xa5, 0x36, 0xfe, 0x08, 0x65, 0x50,
        0x35, 0xef, 0xff, 0xd9};

void writeBytes(const std::wstring& path, const void* data, std::size_t size) {
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ::WriteFile(h, data, static_cast<DWORD>(size), &written, nullptr);
    ::CloseHandle(h);
}

// Colour of a loaded pixel as 0x00RRGGBB (a DIB pixel is BGRX).
std::uint32_t pixel(const DibImage& image, int x, int y) { return image.pixels().at(x, y) & 0x00FFFFFFu; }

bool closeTo(std::uint32_t colour, std::uint32_t expected) {
    for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>((colour >> shift) & 0xFF), b = static_cast<int>((expected >> shift) & 0xFF);
        if (a - b > 40 || b - a > 40) return false;
    }
    return true;
}

TEST(PictureLoader, LoadsABitmapPixelForPixelFromAUnicodePath) {
    const gui::TestPicture picture = gui::patternPicture(37, 23, 9);
    const std::wstring path = gui::temporaryPath(L"图片_テスト_ü.bmp");
    gui::writeBmp(path, picture);
    const DibImage image = loadPicture(path);
    ::DeleteFileW(path.c_str());
    ASSERT_EQ(image.width(), 37);
    ASSERT_EQ(image.height(), 23);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x) ASSERT_EQ(pixel(image, x, y), picture.at(x, y)) << x << "," << y;
}

TEST(PictureLoader, ReadsTheFirstJpegAndIgnoresBytesAfterIt) {
    const std::wstring plainPath = gui::temporaryPath(L"红蓝.jpg");
    writeBytes(plainPath, kRedBlueJpeg, sizeof kRedBlueJpeg);
    const DibImage plain = loadPicture(plainPath);
    ::DeleteFileW(plainPath.c_str());
    ASSERT_EQ(plain.width(), 16);
    ASSERT_EQ(plain.height(), 8);
    EXPECT_TRUE(closeTo(pixel(plain, 2, 4), 0xFF0000)) << std::hex << pixel(plain, 2, 4);
    EXPECT_TRUE(closeTo(pixel(plain, 13, 4), 0x0000FF)) << std::hex << pixel(plain, 13, 4);

    // The same JPEG followed by a second JPEG and a 21-byte trailer, as a
    // stored-area file is laid out.
    std::vector<unsigned char> stored(kRedBlueJpeg, kRedBlueJpeg + sizeof kRedBlueJpeg);
    stored.insert(stored.end(), kRedBlueJpeg, kRedBlueJpeg + sizeof kRedBlueJpeg);
    const unsigned char trailer[21] = {0, 0, 0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 0, 1, 0x24, 0xF1, 0x1F, 0x13, 0x92, 0x14};
    stored.insert(stored.end(), trailer, trailer + sizeof trailer);
    const std::wstring storedPath = gui::temporaryPath(L"红蓝_区域.jpg");
    writeBytes(storedPath, stored.data(), stored.size());
    const DibImage withArea = loadPicture(storedPath);
    ::DeleteFileW(storedPath.c_str());
    ASSERT_EQ(withArea.width(), 16);
    ASSERT_EQ(withArea.height(), 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) EXPECT_EQ(pixel(withArea, x, y), pixel(plain, x, y));
}

TEST(PictureLoader, ReportsAFileThatIsNoPictureAsUnreadable) {
    const std::wstring text = gui::temporaryPath(L"不是图片.jpg");
    writeBytes(text, "this is no picture", 18);
    EXPECT_THROW(loadPicture(text), UnreadablePicture);
    ::DeleteFileW(text.c_str());

    const std::wstring empty = gui::temporaryPath(L"空.bmp");
    writeBytes(empty, "", 0);
    EXPECT_THROW(loadPicture(empty), UnreadablePicture);
    ::DeleteFileW(empty.c_str());

    EXPECT_THROW(loadPicture(gui::temporaryPath(L"没有这个文件.jpg")), UnreadablePicture);
}

std::vector<std::uint8_t> redBlue() {
    return std::vector<std::uint8_t>(kRedBlueJpeg, kRedBlueJpeg + sizeof kRedBlueJpeg);
}

TEST(PictureLoader, AJpegDeclaringMoreThanMemoryHoldsIsRefusedFromItsHeader) {
    std::vector<std::uint8_t> jpeg = redBlue();
    std::size_t sof = 0;
    for (std::size_t i = 2; i + 1 < jpeg.size() && !sof; ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) sof = i;
    ASSERT_GT(sof, 0u);
    // 65000 x 65000: 16 GB of pixels, more than a 64-bit Wine offers here,
    // and past the 2 GB a DIB section may hold anyway.
    for (int i = 0; i < 4; ++i) jpeg[sof + 5 + i] = (i % 2 == 0) ? 0xFD : 0xE8;
    EXPECT_THROW(loadPicture(jpeg), PictureTooLarge);
    EXPECT_FALSE(memoryAvailableFor(std::uint64_t{1} << 60));
    EXPECT_TRUE(memoryAvailableFor(1u << 20));
}

// The kept area of a stored-area file is decoded from memory with what the
// decode found, for a check that it came through whole and clean.
TEST(PictureLoader, DecodesAJpegFromMemoryAndReportsWhatItFound) {
    const std::vector<std::uint8_t> jpeg = redBlue();
    picture::DecodeReport clean;
    const DibImage whole = decodeJpeg(jpeg.data(), jpeg.size(), picture::UseOrientation::Ignore, &clean);
    EXPECT_EQ(whole.width(), 16);
    EXPECT_EQ(whole.height(), 8);
    EXPECT_EQ(clean.warnings, 0);
    EXPECT_EQ(clean.rowsDecoded, 8);
    EXPECT_EQ(clean.storedSize.width, 16);
    EXPECT_TRUE(closeTo(pixel(whole, 2, 4), 0xFF0000)) << std::hex << pixel(whole, 2, 4);

    // Without its last bytes libjpeg still gives a picture, with a warning.
    picture::DecodeReport cut;
    const DibImage recovered = decodeJpeg(jpeg.data(), jpeg.size() - 6, picture::UseOrientation::Ignore, &cut);
    EXPECT_EQ(recovered.width(), 16);
    EXPECT_GT(cut.warnings, 0);
}

}  // namespace
}  // namespace pixora::win

namespace pixora::win {
namespace {

void put16(std::vector<std::uint8_t>& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    put16(b, v & 0xFFFFu);
    put16(b, v >> 16);
}

// An icon file with one 24-bit image of `pixels` (0x00RRGGBB, rows top-down)
// and its AND mask, which marks the transparent pixels: the colour image
// bottom-up, then the mask bottom-up, one bit a pixel.
std::vector<std::uint8_t> iconFile(int width, int height, const std::vector<std::uint32_t>& pixels,
                                   const std::vector<bool>& transparent) {
    const std::uint32_t colourStride = (static_cast<std::uint32_t>(width) * 3 + 3) / 4 * 4;
    const std::uint32_t maskStride = (static_cast<std::uint32_t>(width) + 31) / 32 * 4;
    const std::uint32_t imageBytes = 40 + (colourStride + maskStride) * static_cast<std::uint32_t>(height);
    std::vector<std::uint8_t> b;
    put16(b, 0), put16(b, 1), put16(b, 1);  // reserved, icon, one image
    b.push_back(static_cast<std::uint8_t>(width)), b.push_back(static_cast<std::uint8_t>(height));
    b.push_back(0), b.push_back(0);  // no palette, reserved
    put16(b, 1), put16(b, 24), put32(b, imageBytes), put32(b, 22);
    put32(b, 40), put32(b, static_cast<std::uint32_t>(width)), put32(b, static_cast<std::uint32_t>(height * 2));
    put16(b, 1), put16(b, 24);
    for (int i = 0; i < 6; ++i) put32(b, 0);
    for (int y = height - 1; y >= 0; --y) {
        const std::size_t rowStart = b.size();
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(y) * width + x];
            b.push_back(static_cast<std::uint8_t>(p)), b.push_back(static_cast<std::uint8_t>(p >> 8));
            b.push_back(static_cast<std::uint8_t>(p >> 16));
        }
        b.resize(rowStart + colourStride, 0);
    }
    for (int y = height - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(maskStride, 0);
        for (int x = 0; x < width; ++x)
            if (transparent[static_cast<std::size_t>(y) * width + x])
                row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

// Icons go through the system's imaging codecs: the pixels their mask
// leaves out show white, the others keep their colour exactly.
TEST(PictureLoader, AnIconShowsItsPixelsAndWhiteWhereItsMaskIsTransparent) {
    const int width = 8, height = 4;
    std::vector<std::uint32_t> pixels;
    std::vector<bool> transparent;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels.push_back(static_cast<std::uint32_t>(30 + 50 * y) << 16 |
                             static_cast<std::uint32_t>(200 - 20 * x) << 8 | 90u);
            transparent.push_back(x >= 5 && y >= 1);
        }
    }
    const DibImage image = loadPicture(iconFile(width, height, pixels, transparent));
    ASSERT_EQ(image.width(), width);
    ASSERT_EQ(image.height(), height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            EXPECT_EQ(pixel(image, x, y), transparent[i] ? 0xFFFFFFu : pixels[i])
                    << x << "," << y << ": " << std::hex << pixel(image, x, y);
        }
    }
}

// A WIC source of any claimed size whose pixel (x, y) is 0xFF000000 | (y << 12) | x.
// It writes only into a buffer large enough for what it is asked, and says
// whether it was ever asked to write past the buffer it was given.
class FakeSource : public IWICBitmapSource {
public:
    FakeSource(UINT width, UINT height) : width_(width), height_(height) {}
    bool overflowAsked = false;
    int copies = 0;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IUnknown || iid == IID_IWICBitmapSource) {
            *out = static_cast<IWICBitmapSource*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }  // lives on the test's stack
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetSize(UINT* w, UINT* h) override {
        *w = width_;
        *h = height_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPixelFormat(WICPixelFormatGUID* format) override {
        *format = GUID_WICPixelFormat32bppBGRA;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetResolution(double* x, double* y) override {
        *x = *y = 96.0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CopyPalette(IWICPalette*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CopyPixels(const WICRect* rect, UINT stride, UINT bufferSize, BYTE* buffer) override {
        ++copies;
        const std::uint64_t needed = std::uint64_t(stride) * (rect->Height - 1) + std::uint64_t(rect->Width) * 4;
        if (std::uint64_t(stride) < std::uint64_t(rect->Width) * 4 || needed > bufferSize) {
            overflowAsked = true;
            return E_INVALIDARG;
        }
        for (int y = 0; y < rect->Height; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(buffer + std::size_t(stride) * y);
            for (int x = 0; x < rect->Width; ++x)
                row[x] = 0xFF000000u | (std::uint32_t(rect->Y + y) << 12) | std::uint32_t(rect->X + x);
        }
        return S_OK;
    }

private:
    UINT width_, height_;
};

// Sizes a picture file can claim, which wrapped on the 32-bit target (a band
// of 256 bytes for 256 MiB of pixels, or a vector too long for the target),
// are refused as too large before anything is allocated or copied, on every
// target alike.
TEST(PictureLoader, AWicPictureTooLargeForItsBuffersIsRefusedBeforeAnyCopy) {
    for (const UINT width : {67'108'865u, 67'108'864u, 33'554'432u, 8'388'608u}) {
        for (const auto orientation : {picture::Orientation::TurnedLeft, picture::Orientation::UpsideDown}) {
            SCOPED_TRACE(testing::Message() << width << " x 1, orientation " << int(orientation));
            FakeSource source(width, 1);
            EXPECT_THROW(decodeWicSource(&source, orientation), PictureTooLarge);
            EXPECT_EQ(source.copies, 0);
        }
    }
    FakeSource huge(70'000, 70'000);
    EXPECT_THROW(decodeWicSource(&huge, picture::Orientation::Upright), PictureTooLarge);
    EXPECT_EQ(huge.copies, 0);
}

// The same source at sizes that fit is decoded completely and turned.
TEST(PictureLoader, AWicPictureIsDecodedAndTurnedThroughItsBand) {
    const struct {
        UINT width, height;
        picture::Orientation orientation;
    } cases[] = {{5, 3, picture::Orientation::Upright},
                 {5, 3, picture::Orientation::TurnedLeft},
                 {70, 130, picture::Orientation::TurnedRight},
                 {9, 200, picture::Orientation::UpsideDown}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", orientation " << int(c.orientation));
        FakeSource source(c.width, c.height);
        const DibImage image = decodeWicSource(&source, c.orientation);
        EXPECT_FALSE(source.overflowAsked);
        const picture::Size stored{int(c.width), int(c.height)};
        const picture::Size shown = picture::UprightSize(stored, c.orientation);
        ASSERT_EQ(image.width(), shown.width);
        ASSERT_EQ(image.height(), shown.height);
        for (int y = 0; y < stored.height; ++y) {
            for (int x = 0; x < stored.width; ++x) {
                const picture::Point at = picture::UprightPosition(picture::Point{x, y}, stored, c.orientation);
                ASSERT_EQ(image.pixels().at(at.x, at.y) & 0x00FFFFFFu, (std::uint32_t(y) << 12) | std::uint32_t(x))
                        << "stored pixel " << x << ", " << y;
            }
        }
    }
}

}  // namespace
}  // namespace pixora::win
