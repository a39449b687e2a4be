#pragma once
// Where the pixels of a photo go when it is turned upright. Cameras and
// phones store the picture as the sensor read it and record in EXIF how it
// must be turned (TIFF orientation, values 1 to 8); every current viewer
// applies it, so the editor must too.
#include <cstddef>
#include <cstdint>

namespace pixora::picture {

// The TIFF orientation values: how the stored rows and columns lie in the
// upright picture.
enum class Orientation : std::uint8_t {
    Upright = 1,      // row 0 at the top, column 0 at the left
    Mirrored = 2,     // row 0 at the top, column 0 at the right
    UpsideDown = 3,   // row 0 at the bottom, column 0 at the right
    Flipped = 4,      // row 0 at the bottom, column 0 at the left
    Transposed = 5,   // row 0 at the left, column 0 at the top
    TurnedLeft = 6,   // row 0 at the right, column 0 at the top: turn clockwise
    Transversed = 7,  // row 0 at the right, column 0 at the bottom
    TurnedRight = 8,  // row 0 at the left, column 0 at the bottom: turn anticlockwise
};

// An EXIF value as an orientation; anything outside 1 to 8 means upright.
Orientation OrientationFromExif(int value);

// Orientations 5 to 8 exchange width and height.
bool SwapsSides(Orientation orientation);

struct Size {
    int width = 0;
    int height = 0;
};
// The upright size of a picture stored as `stored`.
Size UprightSize(Size stored, Orientation orientation);

// Where stored pixel (x, y) of a picture stored as `stored` lies upright.
struct Point {
    int x = 0;
    int y = 0;
};
Point UprightPosition(Point stored, Size storedSize, Orientation orientation);

// Puts `count` stored rows, starting at stored row `firstRow`, into the
// upright picture `target` (32-bit pixels, `stride` pixels from row to row,
// of the upright size). rows[i] holds stored row firstRow + i, storedSize.width
// pixels. For orientations that keep rows whole (1 to 4) the rows may
// already lie in their upright place in `target` (see UprightRow); they are
// then only mirrored in place where needed.
void PlaceRows(const std::uint32_t* const* rows, int firstRow, int count, Size storedSize, Orientation orientation,
               std::uint32_t* target, std::ptrdiff_t stride);

// The orientation that turns an upright picture back into the stored one.
Orientation Inverse(Orientation orientation);

// For orientations 1 to 4: the upright row that stored row `row` becomes.
int UprightRow(int row, int storedHeight, Orientation orientation);

}  // namespace pixora::picture
