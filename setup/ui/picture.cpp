#include "ui/picture.h"

#include "support/win_handles.h"

namespace {

HRESULT LastErrorResult() {
  const DWORD error = ::GetLastError();
  return error == 0 ? S_OK : HRESULT_FROM_WIN32(error);
}

// A movable global block, freed unless a stream has taken it over.
class GlobalBlock {
public:
  explicit GlobalBlock(SIZE_T size) : block_(::GlobalAlloc(GMEM_MOVEABLE, size)) {}
  ~GlobalBlock() {
    if (block_) ::GlobalFree(block_);
  }
  GlobalBlock(const GlobalBlock&) = delete;
  GlobalBlock& operator=(const GlobalBlock&) = delete;
  HGLOBAL Get() const { return block_; }
  HGLOBAL Release() {
    HGLOBAL block = block_;
    block_ = nullptr;
    return block;
  }

private:
  HGLOBAL block_;
};

bool ReadInto(HANDLE file, HGLOBAL block, DWORD size) {
  void* bytes = ::GlobalLock(block);
  if (!bytes) return false;
  DWORD read = 0;
  const BOOL ok = ::ReadFile(file, bytes, size, &read, nullptr);
  ::GlobalUnlock(block);
  return ok && read == size;
}

}  // namespace

HRESULT Picture::Load(const std::string& path) {
  picture_.Reset();
  UniqueHandle file(::CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!file.IsValid()) return LastErrorResult();

  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file.Get(), &size)) return LastErrorResult();
  // A picture file larger than what one read can take is not a picture the
  // splash or a page could show.
  if (size.QuadPart <= 0 || size.QuadPart > 0x7FFFFFFF) return E_FAIL;
  const DWORD bytes = static_cast<DWORD>(size.QuadPart);

  GlobalBlock block(bytes);
  if (!block.Get()) return E_OUTOFMEMORY;
  if (!ReadInto(file.Get(), block.Get(), bytes)) return E_FAIL;
  file.Reset();

  ComPtr<IStream> stream;
  HRESULT result = ::CreateStreamOnHGlobal(block.Get(), TRUE, stream.Receive());
  if (FAILED(result)) return result;
  block.Release();  // the stream frees it now

  result = ::OleLoadPicture(stream.Get(), 0, TRUE, IID_IPicture, picture_.ReceiveVoid());
  if (result != S_OK) picture_.Reset();
  return result;
}

SIZE Picture::SizeInPixels() const {
  SIZE pixels{0, 0};
  if (!picture_) return pixels;
  OLE_XSIZE_HIMETRIC width = 0;
  OLE_YSIZE_HIMETRIC height = 0;
  picture_->get_Width(&width);
  picture_->get_Height(&height);
  HDC screen = ::GetDC(nullptr);
  HDC measure = ::CreateCompatibleDC(screen);
  ::ReleaseDC(nullptr, screen);
  if (!measure) return pixels;
  // HIMETRIC is hundredths of a millimetre: 2540 to the inch.
  pixels.cx = ::MulDiv(width, ::GetDeviceCaps(measure, LOGPIXELSX), 2540);
  pixels.cy = ::MulDiv(height, ::GetDeviceCaps(measure, LOGPIXELSY), 2540);
  ::DeleteDC(measure);
  return pixels;
}

HRESULT Picture::Render(HDC dc, const RECT& rect) const {
  if (!picture_) return E_UNEXPECTED;
  OLE_XSIZE_HIMETRIC width = 0;
  OLE_YSIZE_HIMETRIC height = 0;
  picture_->get_Width(&width);
  picture_->get_Height(&height);
  // The source runs bottom-up in HIMETRIC, hence the start at the height and
  // the negative extent.
  return picture_->Render(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, 0, height, width,
                          -height, &rect);
}
