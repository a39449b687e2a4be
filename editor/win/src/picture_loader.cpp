#include "picture_loader.h"

#include <ocidl.h>
#include <olectl.h>
#include <wincodec.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "decode_buffers.h"
#include "exif_orientation.h"
#include "orientation.h"
#include "safe_save_win.h"

namespace pixora::win {

namespace {

constexpr std::uint64_t kLargestPicture = picture::kLargestPixelBuffer;

bool isJpeg(const std::uint8_t* data, std::size_t size) {
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

// Bitmap files keep the loader they have always had: it shows every bitmap
// exactly as before, including the alpha byte of 32-bit ones being ignored.
bool isBitmap(const std::uint8_t* data, std::size_t size) { return size >= 2 && data[0] == 'B' && data[1] == 'M'; }

// Rows decoded at a time when a picture has to be turned upright.
constexpr int kBandRows = 64;

// Straight (not premultiplied) BGRA pixels laid over white, in place; the
// alpha byte is cleared like that of every other picture the editor holds.
// A fully opaque pixel keeps its colour exactly.
void overWhite(std::uint32_t* pixels, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = pixels[i];
        const std::uint32_t alpha = p >> 24;
        if (alpha == 255) {
            pixels[i] = p & 0x00FFFFFFu;
            continue;
        }
        const std::uint32_t white = 255 * (255 - alpha);
        std::uint32_t out = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            const std::uint32_t c = (p >> shift) & 0xFFu;
            out |= ((c * alpha + white + 127) / 255) << shift;
        }
        pixels[i] = out;
    }
}

// The first frame of a picture that the Windows Imaging Component decodes,
// already converted to 32-bit BGRA, or nothing when no codec of the system
// knows the bytes. The stream reads the caller's bytes in place.
struct WicPicture {
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IWICStream> stream;
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    ComPtr<IWICFormatConverter> converter;
};

bool openWithWic(const std::vector<std::uint8_t>& bytes, WicPicture& wic) {
    if (bytes.size() > std::numeric_limits<DWORD>::max()) return false;
    if (FAILED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                  reinterpret_cast<void**>(wic.factory.out()))))
        return false;
    if (FAILED(wic.factory->CreateStream(wic.stream.out())) ||
        FAILED(wic.stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()))))
        return false;
    if (FAILED(wic.factory->CreateDecoderFromStream(wic.stream.get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                                    wic.decoder.out())))
        return false;
    if (FAILED(wic.decoder->GetFrame(0, wic.frame.out()))) return false;
    if (FAILED(wic.factory->CreateFormatConverter(wic.converter.out()))) return false;
    return SUCCEEDED(wic.converter->Initialize(wic.frame.get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone,
                                               nullptr, 0.0, WICBitmapPaletteTypeCustom));
}

// Stored rows first..first+count-1 into `target`, `stride` bytes apart; the
// caller made `target` that large (DecodeBuffersFor).
void copyRows(IWICBitmapSource* source, int first, int count, int width, std::uint32_t stride, std::uint32_t* target) {
    const WICRect rows{0, first, width, count};
    const std::uint64_t bufferBytes = std::uint64_t{stride} * static_cast<std::uint32_t>(count);
    if (bufferBytes > std::numeric_limits<UINT>::max()) throw PictureTooLarge("rows too large");
    if (FAILED(source->CopyPixels(&rows, stride, static_cast<UINT>(bufferBytes), reinterpret_cast<BYTE*>(target))))
        throw UnreadablePicture("the picture's pixels cannot be decoded");
    overWhite(target, static_cast<std::size_t>(width) * static_cast<std::size_t>(count));
}

}  // namespace

// An upright picture is decoded straight into the image's pixels; a turned
// one passes through one band of rows. Every size is known to fit before
// anything is allocated.
DibImage decodeWicSource(IWICBitmapSource* source, picture::Orientation orientation) {
    UINT width = 0, height = 0;
    if (FAILED(source->GetSize(&width, &height)) || width == 0 || height == 0)
        throw UnreadablePicture("picture without pixels");
    if (width > static_cast<UINT>(std::numeric_limits<int>::max()) ||
        height > static_cast<UINT>(std::numeric_limits<int>::max()))
        throw PictureTooLarge("picture too large");
    const picture::Size stored{static_cast<int>(width), static_cast<int>(height)};
    const std::optional<picture::DecodeBuffers> buffers = picture::DecodeBuffersFor(stored, orientation, kBandRows);
    if (!buffers || !memoryAvailableFor(buffers->total())) throw PictureTooLarge("picture too large");
    const picture::Size shown = picture::UprightSize(stored, orientation);
    DibImage image(shown.width, shown.height);
    const ImageView pixels = image.pixels();
    if (orientation == picture::Orientation::Upright) {
        copyRows(source, 0, stored.height, stored.width, buffers->storedStride, pixels.pixels);
        return image;
    }
    // Both sizes are below 2 GiB: they fit in size_t on every target.
    std::vector<std::uint32_t> band(static_cast<std::size_t>(buffers->bandBytes / 4));
    const std::size_t rowPixels = buffers->storedStride / 4;
    const std::uint32_t* rows[kBandRows];
    for (int first = 0; first < stored.height; first += kBandRows) {
        const int count = std::min(kBandRows, stored.height - first);
        copyRows(source, first, count, stored.width, buffers->storedStride, band.data());
        for (int i = 0; i < count; ++i) rows[i] = band.data() + static_cast<std::size_t>(i) * rowPixels;
        picture::PlaceRows(rows, first, count, stored, orientation, pixels.pixels, pixels.stride);
    }
    return image;
}

namespace {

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
    if (bytes.empty() || bytes.size() > std::numeric_limits<LONG>::max())
        throw UnreadablePicture("empty or oversized file");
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
    const std::uint64_t pictureBytes =
            std::uint64_t{static_cast<std::uint32_t>(pixels.cx)} * static_cast<std::uint32_t>(pixels.cy) * 4u;
    if (pictureBytes > kLargestPicture || !memoryAvailableFor(pictureBytes)) throw PictureTooLarge("picture too large");
    DibImage image(pixels.cx, pixels.cy, RGB(255, 255, 255));
    drawInto(picture.get(), image);
    return image;
}

}  // namespace

// The largest free run of the process's own address space: a picture's
// bitmap needs one piece, and a 32-bit program's 2 GB (4 GB when large-
// address-aware on 64-bit Windows) are cut up by the modules loaded in it.
std::uint64_t largestFreeBlock() {
    SYSTEM_INFO system{};
    ::GetSystemInfo(&system);
    const auto* address = static_cast<const std::uint8_t*>(system.lpMinimumApplicationAddress);
    const auto* end = static_cast<const std::uint8_t*>(system.lpMaximumApplicationAddress);
    std::uint64_t largest = 0;
    MEMORY_BASIC_INFORMATION region{};
    while (address < end && ::VirtualQuery(address, &region, sizeof region) == sizeof region) {
        if (region.State == MEM_FREE) largest = std::max<std::uint64_t>(largest, region.RegionSize);
        address = static_cast<const std::uint8_t*>(region.BaseAddress) + region.RegionSize;
    }
    return largest;
}

bool memoryAvailableFor(std::uint64_t bytes) {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    // Without an answer the allocation itself decides (and may fail).
    if (!::GlobalMemoryStatusEx(&status)) return true;
    return bytes <= status.ullAvailVirtual && bytes <= status.ullAvailPageFile && bytes <= largestFreeBlock();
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
    if (isBitmap(bytes.data(), bytes.size())) return loadThroughOle(bytes);
    // Every other kind the system's codecs decode (PNG, GIF, TIFF, icons, and
    // HEIC or WebP where installed); what they do not know, such as
    // metafiles, may still be known to the OLE picture loader.
    WicPicture wic;
    if (!openWithWic(bytes, wic)) return loadThroughOle(bytes);
    const picture::Orientation orientation = use == picture::UseOrientation::FromExif
                                                     ? picture::FileOrientation(bytes.data(), bytes.size())
                                                     : picture::Orientation::Upright;
    return decodeWicSource(wic.converter.get(), orientation);
}

DibImage loadPicture(const std::wstring& path) {
    const std::optional<std::vector<std::uint8_t>> bytes = format::ReadWholeFile(path);
    if (!bytes) throw UnreadablePicture("cannot read the file");
    return loadPicture(*bytes);
}

}  // namespace pixora::win
