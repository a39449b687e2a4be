/*
 * Builds, writes, reads and compares the pictures the tests share, each a TestPicture of
 * 0x00RRGGBB values stored from the top row down, with pixel (x, y) at index y * width + x. Two
 * generators make known pictures from their size alone. writeBmp and writePpm turn a picture into
 * a file, and readPpm reads an expected picture back. The difference measures score a shown
 * picture against an expected one, and referenceMosaic predicts what covering an area in blocks of
 * b pixels shows.
 */
#include "test_pictures.h"

#include <windows.h>

#include <cctype>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

namespace pixora::gui {

TestPicture patternPicture(int width, int height, std::uint32_t seed) {
    TestPicture p{width, height, {}};
    p.pixels.resize(static_cast<std::size_t>(width) * height);
    // A linear congruential sequence started from seed, so the same arguments always give the same
    // pixels; masking off the top byte lets each value compare with a loaded pixel's colour bits.
    std::uint32_t state = seed * 2654435761u + 1;
    for (auto& v : p.pixels) {
        state = state * 1664525u + 1013904223u;
        v = (state >> 8) & 0x00FFFFFFu;
    }
    return p;
}

TestPicture detailPicture(int width, int height) {
    TestPicture p{width, height, {}};
    p.pixels.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Squares of 6 pixels alternately add and subtract 40 over smooth ramps, and every
            // channel stays within 20..220 (red is 60 plus at most 119, then plus or minus 40), so
            // no value spills into the next byte.
            const int checker = ((x / 6 + y / 6) % 2) ? 40 : -40;
            const int r = 60 + x * 120 / width + checker;
            const int g = 70 + y * 110 / height + checker;
            const int b = 180 - (x + y) * 90 / (width + height) + checker;
            p.pixels[static_cast<std::size_t>(y) * width + x] = (static_cast<std::uint32_t>(r) << 16) |
                                                                (static_cast<std::uint32_t>(g) << 8) |
                                                                static_cast<std::uint32_t>(b);
        }
    }
    return p;
}

void writePpm(const std::wstring& path, const TestPicture& picture) {
    // Binary PPM: the magic, the size and a maximum of 255, then three bytes a pixel in red,
    // green, blue order.
    std::string data = "P6\n" + std::to_string(picture.width) + " " + std::to_string(picture.height) + "\n255\n";
    for (std::uint32_t c : picture.pixels) {
        data.push_back(static_cast<char>((c >> 16) & 0xFF));
        data.push_back(static_cast<char>((c >> 8) & 0xFF));
        data.push_back(static_cast<char>(c & 0xFF));
    }
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot write expected picture");
    DWORD written = 0;
    ::WriteFile(h, data.data(), static_cast<DWORD>(data.size()), &written, nullptr);
    ::CloseHandle(h);
}

TestPicture readPpm(const std::wstring& path) {
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {};
    std::string data;
    char buffer[65536];
    DWORD read = 0;
    while (::ReadFile(h, buffer, sizeof buffer, &read, nullptr) && read > 0) data.append(buffer, read);
    ::CloseHandle(h);
    // "P6", width, height, maxval, each after white space, then one blank.
    std::size_t pos = 0;
    std::string fields[4];
    for (std::string& field : fields) {
        while (pos < data.size() && std::isspace(static_cast<unsigned char>(data[pos]))) ++pos;
        while (pos < data.size() && !std::isspace(static_cast<unsigned char>(data[pos]))) field += data[pos++];
    }
    // Only 8-bit binary PPMs are read; any other kind gives the empty picture, whose zero width
    // callers check for.
    if (fields[0] != "P6" || fields[3] != "255") return {};
    TestPicture p{std::atoi(fields[1].c_str()), std::atoi(fields[2].c_str()), {}};
    // Steps over the single white-space byte that ends the header. For "P6\n2 1\n255\n", this
    // leaves pos at 11, the first of six pixel bytes.
    ++pos;
    if (p.width <= 0 || p.height <= 0 || data.size() - pos < static_cast<std::size_t>(p.width) * p.height * 3)
        return {};
    for (int i = 0; i < p.width * p.height; ++i, pos += 3) {
        const auto c = [&](std::size_t k) {
            return static_cast<std::uint32_t>(static_cast<unsigned char>(data[pos + k]));
        };
        p.pixels.push_back(c(0) << 16 | c(1) << 8 | c(2));
    }
    return p;
}

double worstTileDifference(const TestPicture& shown, const TestPicture& expected, int x0, int y0, int w, int h) {
    // Pictures of different sizes score 1e9, above any tile mean, which can be at most 255.
    if (shown.width != expected.width || shown.height != expected.height) return 1e9;
    double worst = 0;
    // The area is cut into 16 x 16 tiles from its top-left corner, with the last tiles clipped, so
    // a 40-wide area gives tiles 16, 16 and 8 wide. Each tile scores its mean absolute channel
    // difference, and the worst tile is returned, so one wrong tile is not averaged away.
    for (int ty = y0; ty < y0 + h; ty += 16) {
        for (int tx = x0; tx < x0 + w; tx += 16) {
            double sum = 0;
            int count = 0;
            for (int y = ty; y < std::min(ty + 16, y0 + h); ++y) {
                for (int x = tx; x < std::min(tx + 16, x0 + w); ++x) {
                    const std::uint32_t a = shown.at(x, y), b = expected.at(x, y);
                    for (int shift : {0, 8, 16}) sum += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
                    count += 3;
                }
            }
            worst = std::max(worst, sum / count);
        }
    }
    return worst;
}

int largestDifference(const TestPicture& shown, const TestPicture& expected) {
    // 1000 is above any channel difference, so a size mismatch fails any tolerance.
    if (shown.width != expected.width || shown.height != expected.height) return 1000;
    int largest = 0;
    for (std::size_t i = 0; i < shown.pixels.size(); ++i)
        for (int shift : {0, 8, 16})
            largest = std::max(largest, std::abs(int((shown.pixels[i] >> shift) & 0xFF) -
                                                 int((expected.pixels[i] >> shift) & 0xFF)));
    return largest;
}

void writeBmp(const std::wstring& path, const TestPicture& picture) {
    // Rows are padded to a multiple of 4 bytes, so a 37-pixel row of 111 bytes takes 112.
    const int rowBytes = (picture.width * 3 + 3) & ~3;
    const std::uint32_t imageBytes = static_cast<std::uint32_t>(rowBytes) * picture.height;
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    file.bfSize = file.bfOffBits + imageBytes;
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = picture.width;
    info.biHeight = picture.height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biSizeImage = imageBytes;
    std::vector<char> data(imageBytes, 0);
    for (int y = 0; y < picture.height; ++y) {
        // A positive biHeight makes the file bottom-up, so picture row y goes to stored row height
        // - 1 - y, each pixel written blue, green, red.
        char* row = data.data() + static_cast<std::size_t>(picture.height - 1 - y) * rowBytes;
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t c = picture.at(x, y);
            row[x * 3] = static_cast<char>(c & 0xFF);
            row[x * 3 + 1] = static_cast<char>((c >> 8) & 0xFF);
            row[x * 3 + 2] = static_cast<char>((c >> 16) & 0xFF);
        }
    }
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot write test picture");
    DWORD written = 0;
    ::WriteFile(h, &file, sizeof file, &written, nullptr);
    ::WriteFile(h, &info, sizeof info, &written, nullptr);
    ::WriteFile(h, data.data(), imageBytes, &written, nullptr);
    ::CloseHandle(h);
}

std::wstring temporaryPath(const std::wstring& name) {
    wchar_t folder[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH + 1, folder);
    return std::wstring(folder) + name;
}

TestPicture referenceMosaic(const TestPicture& original, int x0, int y0, int w, int h, int b) {
    TestPicture out = original;
    int cw = b;
    for (int i = 0; i <= w - 1; i += b) {
        // Only the last block in each direction shrinks, to w % b (or h % b). With w = 40, h = 36
        // and b = 16, blocks are 16, 16 and 8 wide and 16, 16 and 4 tall. When w is a multiple of
        // b, the last block starts at exactly w - b and stays full.
        if (i > w - b) cw = w % b;
        int ch = b;
        for (int j = 0; j <= h - 1; j += b) {
            if (j > h - b) ch = h % b;
            // Each block takes the original colour at its centre, so the 8 x 4 corner block above
            // reads (x0 + 36, y0 + 34). Pixels outside the area keep the original's colours.
            const std::uint32_t colour = original.at(x0 + i + cw / 2, y0 + j + ch / 2);
            for (int y = 0; y < ch; ++y)
                for (int x = 0; x < cw; ++x)
                    out.pixels[static_cast<std::size_t>(y0 + j + y) * out.width + x0 + i + x] = colour;
        }
    }
    return out;
}

}  // namespace pixora::gui
