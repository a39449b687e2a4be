// Times what Pixora does with big pictures: saving a view through
// DCSavetoJPEG and opening a JPEG. Prints key=value lines that
// bench/jpeg.sh turns into a report next to cjpeg and djpeg.
//
// Usage: savejpg_bench <work folder> [width height runs]
// Writes <work folder>\bench.ppm (the same pixels, for cjpeg) and
// <work folder>\bench.jpg (the DLL's output, for djpeg).
#include <windows.h>
#include <ole2.h>
#include <olectl.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "dc_pixels_win.h"
#include "jpeg_encoder.h"
#include "jpeg_writer_loader_win.h"
#include "safe_save_win.h"

namespace {

using namespace pixora;

double NowMs() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Photo-like content: smooth gradients, texture and hard edges, so that the
// encoder does real work (a flat picture would flatter both sides).
std::uint8_t Channel(int x, int y, int c, unsigned& noise) {
  noise = noise * 1664525u + 1013904223u;
  const int gradient = (x / 24 + y / 16 + c * 40) & 0xFF;
  const int edges = ((x / 97 + y / 61) % 3) * 30;
  return static_cast<std::uint8_t>((gradient + edges + static_cast<int>(noise >> 28)) & 0xFF);
}

struct Picture {
  HBITMAP bitmap = nullptr;
  std::uint8_t* bits = nullptr;  // top-down BGRX
};

Picture MakePicture(int width, int height, const std::wstring& ppmPath) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  Picture picture;
  void* bits = nullptr;
  picture.bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!picture.bitmap) return picture;
  picture.bits = static_cast<std::uint8_t*>(bits);

  const std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  std::vector<std::uint8_t> ppm(header.begin(), header.end());
  ppm.reserve(header.size() + static_cast<std::size_t>(width) * height * 3);
  unsigned noise = 12345;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* px = picture.bits + (static_cast<std::size_t>(y) * width + x) * 4;
      const std::uint8_t r = Channel(x, y, 0, noise), g = Channel(x, y, 1, noise), b = Channel(x, y, 2, noise);
      px[0] = b;
      px[1] = g;
      px[2] = r;
      px[3] = 0;
      ppm.push_back(r);
      ppm.push_back(g);
      ppm.push_back(b);
    }
  }
  format::ReplaceFileWithBytes(ppmPath, ppm);
  return picture;
}

// The way a picture box loads a file: OleLoadPicture on a stream of the
// whole file, then the bitmap handle it holds.
bool LoadWithOlePicture(const std::vector<std::uint8_t>& bytes, long& widthHimetric) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (!memory) return false;
  std::copy(bytes.begin(), bytes.end(), static_cast<std::uint8_t*>(GlobalLock(memory)));
  GlobalUnlock(memory);
  IStream* stream = nullptr;
  if (FAILED(CreateStreamOnHGlobal(memory, TRUE, &stream))) {
    GlobalFree(memory);
    return false;
  }
  IPicture* picture = nullptr;
  const HRESULT hr =
      OleLoadPicture(stream, static_cast<LONG>(bytes.size()), FALSE, IID_IPicture, reinterpret_cast<void**>(&picture));
  stream->Release();
  if (FAILED(hr) || !picture) return false;
  OLE_XSIZE_HIMETRIC w = 0;
  picture->get_Width(&w);
  widthHimetric = w;
  picture->Release();
  return true;
}

struct DecodeErrors {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};
void Jump(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<DecodeErrors*>(cinfo->err)->jump, 1); }

// libjpeg-turbo in the process, straight to BGRX rows: the fastest a loader
// built into the program could be.
bool DecodeWithLibjpeg(const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>& pixels) {
  jpeg_decompress_struct cinfo;
  DecodeErrors errors;
  cinfo.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = Jump;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_EXT_BGRX;
  jpeg_start_decompress(&cinfo);
  const std::size_t stride = static_cast<std::size_t>(cinfo.output_width) * 4;
  pixels.resize(stride * cinfo.output_height);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = pixels.data() + stride * cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: savejpg_bench <work folder> [width height runs]\n");
    return 2;
  }
  const std::wstring folder = argv[1];
  const int width = argc > 3 ? _wtoi(argv[2]) : 6000;
  const int height = argc > 3 ? _wtoi(argv[3]) : 4000;
  const int runs = argc > 4 ? std::max(1, _wtoi(argv[4])) : 5;
  const int quality = 85;  // quality setting 7

  const savejpg::JpegWriter writer = savejpg::JpegWriter::Load(savejpg::ProgramFolder(), L"");
  if (!writer.loaded()) {
    std::fprintf(stderr, "SaveJPG.dll not found next to the benchmark\n");
    return 1;
  }
  const Picture picture = MakePicture(width, height, folder + L"\\bench.ppm");
  if (!picture.bitmap) {
    std::fprintf(stderr, "no memory for a %dx%d bitmap\n", width, height);
    return 1;
  }
  HDC dc = CreateCompatibleDC(nullptr);
  const HGDIOBJ previous = SelectObject(dc, picture.bitmap);
  const std::wstring jpegPath = folder + L"\\bench.jpg";
  const std::string narrowJpegPath(jpegPath.begin(), jpegPath.end());

  std::vector<double> saveMs;
  for (int i = 0; i < runs; ++i) {
    const double start = NowMs();
    const LONG result = writer.SaveToFile(dc, width, height, narrowJpegPath, quality);
    saveMs.push_back(NowMs() - start);
    if (result != kSaveJpgOk) {
      std::fprintf(stderr, "DCSavetoJPEG failed: %ld\n", result);
      return 1;
    }
  }
  // The encoder alone, reading the same bitmap in the same way, without the
  // file write: what is left is the cost of putting the file on disk.
  std::vector<double> encodeMs;
  for (int i = 0; i < runs; ++i) {
    std::unique_ptr<savejpg::RowSource> rows;
    std::vector<std::uint8_t> encoded;
    const double start = NowMs();
    if (savejpg::OpenDcRows(dc, width, height, rows) == kSaveJpgOk) {
      savejpg::EncodeJpeg(*rows, width, height, quality, encoded);
    }
    encodeMs.push_back(NowMs() - start);
  }
  std::printf("encode_in_memory_ms_median=%.1f\n", Median(encodeMs));
  SelectObject(dc, previous);
  DeleteDC(dc);
  DeleteObject(picture.bitmap);

  const auto jpeg = format::ReadWholeFile(jpegPath).value_or(std::vector<std::uint8_t>());
  std::printf("pixels=%dx%d\nquality=%d\njpeg_bytes=%zu\n", width, height, quality, jpeg.size());
  std::printf("save_ms_min=%.1f\nsave_ms_median=%.1f\n", *std::min_element(saveMs.begin(), saveMs.end()),
              Median(saveMs));

  CoInitialize(nullptr);
  std::vector<double> oleMs, libjpegMs;
  for (int i = 0; i < runs; ++i) {
    long widthHimetric = 0;
    double start = NowMs();
    const bool oleOk = LoadWithOlePicture(jpeg, widthHimetric);
    const double oleTime = NowMs() - start;
    if (oleOk) oleMs.push_back(oleTime);

    std::vector<std::uint8_t> pixels;
    start = NowMs();
    if (DecodeWithLibjpeg(jpeg, pixels)) libjpegMs.push_back(NowMs() - start);
  }
  CoUninitialize();
  if (!oleMs.empty())
    std::printf("olepicture_ms_median=%.1f\n", Median(oleMs));
  else
    std::printf("olepicture_ms_median=failed\n");
  if (!libjpegMs.empty()) std::printf("libjpeg_decode_ms_median=%.1f\n", Median(libjpegMs));
  return 0;
}
