#include "picture_loader.h"

#include <ocidl.h>
#include <olectl.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "safe_save_win.h"

namespace pixora::win {

namespace {

// GDI describes a DIB section's size in a 32-bit field; beyond 2 GB of pixels
// neither it nor the editor's int-based pixel arithmetic is safe.
constexpr std::uint64_t kLargestPicture = (std::uint64_t{1} << 31) - 1;

bool isJpeg(const std::uint8_t* data, std::size_t size) {
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

// Copies a bitmap picture pixel for pixel; other picture kinds (icons,
// metafiles) are rendered at their natural size.
void drawInto(IPicture* picture, const DibImage& target) {
    short type = PICTYPE_UNINITIALIZED;
    picture->get_Type(&type);
    OLE_HANDLE handle = 0;
    if (type == PICTYPE_BITMAP && SUCCEEDED(picture->get_Handle(&handle)) && handle) {
        MemoryDc source(::CreateCompatibleDC(target.dc()));
        if (!source) throw std::bad_alloc();
        SelectedObject selected(source.get(), reinterpret_cast<HBITMAP>(static_cast<UINT_PTR>(handle)));
        ::BitBlt(target.dc(), 0, 0, target.width(), target.height(), source.get(), 0, 0, SRCCOPY);
        return;
    }
    OLE_XSIZE_HIMETRIC hmWidth = 0;
    OLE_YSIZE_HIMETRIC hmHeight = 0;
    picture->get_Width(&hmWidth);
    picture->get_Height(&hmHeight);
    picture->Render(target.dc(), 0, 0, target.width(), target.height(), 0, hmHeight, hmWidth, -hmHeight, nullptr);
}

SIZE pixelSize(IPicture* picture) {
    short type = PICTYPE_UNINITIALIZED;
    picture->get_Type(&type);
    OLE_HANDLE handle = 0;
    if (type == PICTYPE_BITMAP && SUCCEEDED(picture->get_Handle(&handle)) && handle) {
        BITMAP bm{};
        if (::GetObjectW(reinterpret_cast<HBITMAP>(static_cast<UINT_PTR>(handle)), sizeof bm, &bm))
            return SIZE{bm.bmWidth, bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight};
    }
    // HIMETRIC (1/100 mm) to pixels at the screen's resolution.
    OLE_XSIZE_HIMETRIC hmWidth = 0;
    OLE_YSIZE_HIMETRIC hmHeight = 0;
    picture->get_Width(&hmWidth);
    picture->get_Height(&hmHeight);
    WindowDc screen(nullptr);
    const int dpiX = ::GetDeviceCaps(screen.get(), LOGPIXELSX), dpiY = ::GetDeviceCaps(screen.get(), LOGPIXELSY);
    return SIZE{::MulDiv(hmWidth, dpiX, 2540), ::MulDiv(hmHeight, dpiY, 2540)};
}

// Everything that is not a JPEG: the system's picture loader, reading from a
// stream over a copy of the bytes in movable global memory.
DibImage loadThroughOle(const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty() || bytes.size() > std::numeric_limits<LONG>::max()) throw UnreadablePicture("empty or oversized file");
    GlobalMemory memory(::GlobalAlloc(GMEM_MOVEABLE, bytes.size()));
    if (!memory) throw std::bad_alloc();
    void* data = ::GlobalLock(memory.get());
    if (!data) throw std::bad_alloc();
    std::memcpy(data, bytes.data(), bytes.size());
    ::GlobalUnlock(memory.get());

    ComPtr<IStream> stream;
    // The stream does not own the memory: `memory` frees it.
    if (FAILED(::CreateStreamOnHGlobal(memory.get(), FALSE, stream.out()))) throw std::bad_alloc();
    ComPtr<IPicture> picture;
    if (FAILED(::OleLoadPicture(stream.get(), static_cast<LONG>(bytes.size()), FALSE, IID_IPicture,
                                reinterpret_cast<void**>(picture.out()))) ||
        !picture)
        throw UnreadablePicture("the picture loader cannot read the file");

    const SIZE pixels = pixelSize(picture.get());
    if (pixels.cx <= 0 || pixels.cy <= 0) throw UnreadablePicture("picture without pixels");
    const std::uint64_t pictureBytes = std::uint64_t{static_cast<std::uint32_t>(pixels.cx)} *
                                       static_cast<std::uint32_t>(pixels.cy) * 4u;
    if (pictureBytes > kLargestPicture || !memoryAvailableFor(pictureBytes)) throw PictureTooLarge("picture too large");
    DibImage image(pixels.cx, pixels.cy, RGB(255, 255, 255));
    drawInto(picture.get(), image);
    return image;
}

}  // namespace

bool memoryAvailableFor(std::uint64_t bytes) {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    // Without an answer the allocation itself decides (and may fail).
    if (!::GlobalMemoryStatusEx(&status)) return true;
    return bytes <= status.ullAvailVirtual && bytes <= status.ullAvailPageFile;
}

DibImage decodeJpeg(const std::uint8_t* data, std::size_t size, picture::UseOrientation use,
                    picture::DecodeReport* report) {
    picture::JpegDecoder decoder(data, size, use);
    if (!decoder.readHeader()) throw UnreadablePicture(decoder.error());
    // The declared size decides before any pixel memory is asked for: a
    // small file can declare a picture of 65000 x 65000 (16 GB).
    const std::uint64_t pixelBytes = decoder.pictureBytes();
    if (pixelBytes > kLargestPicture || !memoryAvailableFor(pixelBytes + decoder.decoderMemory()))
        throw PictureTooLarge("picture too large");
    const picture::Size shown = decoder.size();
    // No fill: the decoder writes every pixel, straight into the section.
    DibImage image(shown.width, shown.height);
    const ImageView pixels = image.pixels();
    const bool decoded = decoder.decodeInto(pixels.pixels, pixels.stride);
    if (report) *report = decoder.report();
    if (!decoded) throw UnreadablePicture(decoder.error());
    return image;
}

DibImage loadPicture(const std::vector<std::uint8_t>& bytes, picture::UseOrientation use) {
    if (isJpeg(bytes.data(), bytes.size())) return decodeJpeg(bytes.data(), bytes.size(), use);
    return loadThroughOle(bytes);
}

DibImage loadPicture(const std::wstring& path) {
    const std::optional<std::vector<std::uint8_t>> bytes = format::ReadWholeFile(path);
    if (!bytes) throw UnreadablePicture("cannot read the file");
    return loadPicture(*bytes);
}

}  // namespace pixora::win
