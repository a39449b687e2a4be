#include "picture_loader.h"

#include <ocidl.h>
#include <olectl.h>

#include <cstring>
#include <limits>

namespace pixora::win {

namespace {

// The whole file in movable global memory, as a stream wants it.
GlobalMemory readWholeFile(const std::wstring& path, DWORD& size) {
    FileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) throw UnreadablePicture("cannot open the file");
    LARGE_INTEGER length{};
    if (!::GetFileSizeEx(file.get(), &length) || length.QuadPart <= 0 ||
        length.QuadPart > std::numeric_limits<DWORD>::max() / 2)
        throw UnreadablePicture("empty or oversized file");
    size = static_cast<DWORD>(length.QuadPart);
    GlobalMemory memory(::GlobalAlloc(GMEM_MOVEABLE, size));
    if (!memory) throw std::bad_alloc();
    void* data = ::GlobalLock(memory.get());
    DWORD read = 0;
    const BOOL ok = data && ::ReadFile(file.get(), data, size, &read, nullptr);
    ::GlobalUnlock(memory.get());
    if (!ok || read != size) throw UnreadablePicture("cannot read the file");
    return memory;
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

}  // namespace

DibImage loadPicture(const std::wstring& path) {
    DWORD size = 0;
    GlobalMemory memory = readWholeFile(path, size);

    ComPtr<IStream> stream;
    // The stream does not own the memory: `memory` frees it.
    if (FAILED(::CreateStreamOnHGlobal(memory.get(), FALSE, stream.out()))) throw std::bad_alloc();
    ComPtr<IPicture> picture;
    if (FAILED(::OleLoadPicture(stream.get(), static_cast<LONG>(size), FALSE, IID_IPicture,
                                reinterpret_cast<void**>(picture.out()))) ||
        !picture)
        throw UnreadablePicture("the picture loader cannot read the file");

    const SIZE pixels = pixelSize(picture.get());
    if (pixels.cx <= 0 || pixels.cy <= 0) throw UnreadablePicture("picture without pixels");
    DibImage image(pixels.cx, pixels.cy, RGB(255, 255, 255));
    drawInto(picture.get(), image);
    return image;
}

}  // namespace pixora::win
