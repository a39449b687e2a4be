// Speed of the two password kinds on real JPEGs: saving a covered picture
// with its area locked, unlocking it, and the cost of one password guess.
// Only the format's own work is timed; encoding and decoding the JPEGs is
// the same for both kinds.
//
// Usage: pixora_lock_bench VIEW_JPEG AREA_JPEG RUNS
// Prints key=value lines (milliseconds: median and minimum over RUNS).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "password_key.h"
#include "sealed_area.h"
#include "stored_area_file.h"

namespace {

using namespace pixora::format;
using Bytes = std::vector<std::uint8_t>;

Bytes ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "lock bench: %s\n", what);
  std::exit(1);
}

// Runs `work` `runs` times; prints NAME_ms_median and NAME_ms_min.
void Time(const char* name, int runs, const std::function<void()>& work) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  std::printf("%s_ms_median=%.2f\n%s_ms_min=%.2f\n", name, ms[ms.size() / 2], name, ms.front());
}

const char kPassword[] = "Pix2024-bench";
ByteView PasswordBytes() { return ByteView(reinterpret_cast<const std::uint8_t*>(kPassword), sizeof kPassword - 1); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) Fail("usage: pixora_lock_bench VIEW_JPEG AREA_JPEG RUNS");
  const Bytes view = ReadFile(argv[1]), area = ReadFile(argv[2]);
  const int runs = std::max(1, std::atoi(argv[3]));
  if (!StartsWithJfifSignature(view) || !StartsWithJfifSignature(area)) Fail("the pictures must be JFIF JPEGs");
  const AreaRect rect = {1000, 1000, 2000, 2000};
  const Bytes xorKey(PasswordBytes().data, PasswordBytes().data + PasswordBytes().size);

  std::printf("view_bytes=%zu\narea_bytes=%zu\n", view.size(), area.size());
  std::printf("key_passes=%u\nkey_memory_mib=%u\n", kSealKeyCost.passes, kSealKeyCost.memoryKiB / 1024);

  // One guess of the sealed kind: the key derivation, nothing else.
  const auto header = NewSealHeader(kSealKeyCost);
  if (!header) Fail("no random source");
  Time("sealed_guess", runs, [&] {
    if (!DeriveSealKey(PasswordBytes(), *header)) Fail("key derivation failed");
  });
  // One guess of the XOR kind: XOR the area and compare its start. (The
  // password does not even need guessing there: it comes out of the first
  // bytes.)
  Bytes xorFile = BuildLockedAreaFile(view, area, rect, xorKey).value();
  const FileInspection xorInspection = InspectFile(xorFile);
  Time("xor_guess", runs, [&] {
    if (!UnlockArea(xorFile, xorInspection.trailer, xorKey)) Fail("XOR unlock failed");
  });

  Bytes sealedFile;
  Time("sealed_save", runs, [&] {
    const auto fresh = NewSealHeader(kSealKeyCost);
    const auto key = DeriveSealKey(PasswordBytes(), *fresh);
    auto file = BuildSealedAreaFile(view, area, rect, *fresh, *key);
    if (!file) Fail("sealing failed");
    sealedFile = std::move(*file);
  });
  Time("xor_save", runs, [&] {
    auto file = BuildLockedAreaFile(view, area, rect, xorKey);
    if (!file) Fail("locking failed");
    xorFile = std::move(*file);
  });

  Time("sealed_unlock", runs, [&] {
    const FileInspection inspection = InspectFile(sealedFile);
    const auto key = DeriveSealKey(PasswordBytes(), inspection.seal);
    const auto opened = OpenSealedArea(sealedFile, inspection.trailer, inspection.seal, *key);
    if (!opened || opened->size() != area.size()) Fail("sealed unlock failed");
  });
  Time("xor_unlock", runs, [&] {
    const FileInspection inspection = InspectFile(xorFile);
    const auto opened = UnlockArea(xorFile, inspection.trailer, xorKey);
    if (!opened || opened->size() != area.size()) Fail("XOR unlock failed");
  });
  std::printf("sealed_file_bytes=%zu\nxor_file_bytes=%zu\n", sealedFile.size(), xorFile.size());
  return 0;
}
