#pragma once
// The block mosaic: which cells cover a rectangle and which pixel each cell
// takes its colour from, and the fill of a pixel buffer with those cells.
#include <vector>

#include "pixora/geometry.h"

namespace pixora {

// One cell along one axis: it starts `offset` pixels after the rectangle's
// edge, is `size` pixels long and takes its colour from the pixel `sample`
// pixels after the edge (the middle, rounded towards the cell's start).
struct CellSpan {
    int offset = 0;
    int size = 0;
    int sample = 0;

    friend bool operator==(const CellSpan& a, const CellSpan& b) {
        return a.offset == b.offset && a.size == b.size && a.sample == b.sample;
    }
};

// The cells along a side of `length` pixels with blocks of `block` pixels:
// full blocks, then one shorter block for the remainder. Empty for a length
// of 0 or less or a block below 1.
std::vector<CellSpan> mosaicSpans(int length, int block);

// Fills `area` of `image` with the mosaic of block size `block`: every cell is
// painted in the colour its sample pixel had before. Parts of `area` outside
// the image are left out (cells are laid out from the clipped rectangle).
void fillMosaic(const ImageView& image, const Rect& area, int block);

}  // namespace pixora
