#include "pixora/mosaic.h"

#include <algorithm>
#include <cstring>

namespace pixora {

std::vector<CellSpan> mosaicSpans(int length, int block) {
    std::vector<CellSpan> spans;
    if (length <= 0 || block < 1) return spans;
    spans.reserve(static_cast<std::size_t>(length / block) + 1);
    // A cell starting past length - block would overrun the side: it takes
    // only what is left. Computed without `length - block` so that no
    // subtraction can overflow for extreme inputs.
    for (int offset = 0; offset < length; offset += block) {
        const int size = (length - offset < block) ? length % block : block;
        spans.push_back(CellSpan{offset, size, offset + size / 2});
        if (length - offset <= block) break;
    }
    return spans;
}

namespace {

// Paints one row of cells: every cell gets the colour of its sample pixel in
// `sampleRow`. Each cell reads its own sample before writing its own pixels
// and cells are done from left to right, so the row may be the sample row
// itself. The full cells are painted with the block size known at compile
// time for the listed sizes: tiny cells (2 pixels) are the common worst case
// and a run-time loop per cell would dominate the fill.
template <int Block>
void paintFullCells(std::uint32_t* row, const std::uint32_t* sampleRow, std::size_t cells) {
    for (std::size_t c = 0; c < cells; ++c) {
        const std::uint32_t colour = sampleRow[c * Block + Block / 2];
        std::uint32_t* cell = row + c * Block;
        for (int k = 0; k < Block; ++k) cell[k] = colour;
    }
}

void paintCells(std::uint32_t* row, const std::uint32_t* sampleRow, const std::vector<CellSpan>& columns, int block) {
    // Every column but possibly the last is a full block.
    std::size_t full = columns.size();
    if (full > 0 && columns.back().size != block) --full;
    switch (block) {
        case 2: paintFullCells<2>(row, sampleRow, full); break;
        case 4: paintFullCells<4>(row, sampleRow, full); break;
        case 8: paintFullCells<8>(row, sampleRow, full); break;
        case 16: paintFullCells<16>(row, sampleRow, full); break;
        case 24: paintFullCells<24>(row, sampleRow, full); break;
        case 32: paintFullCells<32>(row, sampleRow, full); break;
        case 64: paintFullCells<64>(row, sampleRow, full); break;
        default:
            for (std::size_t c = 0; c < full; ++c)
                std::fill_n(row + columns[c].offset, block, sampleRow[columns[c].sample]);
            break;
    }
    for (std::size_t c = full; c < columns.size(); ++c)
        std::fill_n(row + columns[c].offset, columns[c].size, sampleRow[columns[c].sample]);
}

}  // namespace

void fillMosaic(const ImageView& image, const Rect& area, int block) {
    const Rect r = clipToImage(area, image.width, image.height);
    if (r.isEmpty() || block < 1 || !image.pixels) return;

    const std::vector<CellSpan> columns = mosaicSpans(r.w, block);
    const std::vector<CellSpan> rows = mosaicSpans(r.h, block);
    const std::size_t rowBytes = static_cast<std::size_t>(r.w) * sizeof(std::uint32_t);

    // One band of cells at a time: paint the band's first row from the
    // band's sample row, then copy that row down the band. The sample row
    // lies inside the band and is read before it is overwritten (it is
    // either the first row itself or a later one).
    for (const CellSpan& band : rows) {
        const std::uint32_t* sampleRow = image.row(r.y + band.sample) + r.x;
        std::uint32_t* first = image.row(r.y + band.offset) + r.x;
        paintCells(first, sampleRow, columns, block);
        for (int line = 1; line < band.size; ++line)
            std::memcpy(image.row(r.y + band.offset + line) + r.x, first, rowBytes);
    }
}

}  // namespace pixora
