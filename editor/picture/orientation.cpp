/*
 * Maps the pixels, rows and size of a stored photo to their place in the upright picture for the
 * eight TIFF orientations, and copies decoded rows there. OrientationFromExif and SwapsSides
 * depend on the enumerators carrying the TIFF values 1 to 8. For orientations 1 to 4, PlaceRows
 * uses UprightRow to find each row's place, so a row may already lie there.
 */
#include "orientation.h"

#include <algorithm>

namespace pixora::picture {

Orientation OrientationFromExif(int value) {
    // The cast is valid because each enumerator equals its TIFF value. Zero, 9, a negative value
    // or any other value outside 1 to 8 gives Upright.
    return value >= 1 && value <= 8 ? static_cast<Orientation>(value) : Orientation::Upright;
}

// Transposed through TurnedRight are 5 to 8, the orientations that swap the sides.
bool SwapsSides(Orientation orientation) { return static_cast<int>(orientation) >= 5; }

Size UprightSize(Size stored, Orientation orientation) {
    return SwapsSides(orientation) ? Size{stored.height, stored.width} : stored;
}

// For TurnedLeft on a 4 x 3 stored picture, stored (0, 0) goes to (3 - 1 - 0, 0) = (2, 0). Stored
// row 0 thus becomes the rightmost column of the 3-wide upright picture.
Point UprightPosition(Point p, Size s, Orientation orientation) {
    switch (orientation) {
        case Orientation::Upright: return p;
        case Orientation::Mirrored: return {s.width - 1 - p.x, p.y};
        case Orientation::UpsideDown: return {s.width - 1 - p.x, s.height - 1 - p.y};
        case Orientation::Flipped: return {p.x, s.height - 1 - p.y};
        case Orientation::Transposed: return {p.y, p.x};
        case Orientation::TurnedLeft: return {s.height - 1 - p.y, p.x};
        case Orientation::Transversed: return {s.height - 1 - p.y, s.width - 1 - p.x};
        case Orientation::TurnedRight: return {p.y, s.width - 1 - p.x};
    }
    return p;
}

Orientation Inverse(Orientation orientation) {
    // Every turn but the quarter turns is its own inverse.
    if (orientation == Orientation::TurnedLeft) return Orientation::TurnedRight;
    if (orientation == Orientation::TurnedRight) return Orientation::TurnedLeft;
    return orientation;
}

// Only 3 and 4 put stored row 0 at the bottom. With a stored height of 10, row 2 becomes row 7.
int UprightRow(int row, int storedHeight, Orientation orientation) {
    return orientation == Orientation::UpsideDown || orientation == Orientation::Flipped ? storedHeight - 1 - row : row;
}

void PlaceRows(const std::uint32_t* const* rows, int firstRow, int count, Size storedSize, Orientation orientation,
               std::uint32_t* target, std::ptrdiff_t stride) {
    const int width = storedSize.width;
    if (!SwapsSides(orientation)) {
        const bool mirror = orientation == Orientation::Mirrored || orientation == Orientation::UpsideDown;
        for (int i = 0; i < count; ++i) {
            std::uint32_t* upright = target + stride * UprightRow(firstRow + i, storedSize.height, orientation);
            // The copy is skipped when the row was already decoded into its upright place.
            // Mirrored and UpsideDown then reverse it where it lies.
            if (rows[i] != upright) std::copy(rows[i], rows[i] + width, upright);
            if (mirror) std::reverse(upright, upright + width);
        }
        return;
    }
    // Each stored row becomes a column. Going along the stored columns and
    // writing the band's rows side by side keeps the writes of one upright
    // row together.
    const bool columnsFromLeft = orientation == Orientation::Transposed || orientation == Orientation::TurnedRight;
    const bool rowsFromTop = orientation == Orientation::Transposed || orientation == Orientation::TurnedLeft;
    const int firstColumn = columnsFromLeft ? firstRow : storedSize.height - 1 - firstRow;
    const int columnStep = columnsFromLeft ? 1 : -1;
    for (int x = 0; x < width; ++x) {
        // TurnedLeft, stored 4 x 3, firstRow 0: firstColumn is 3 - 1 - 0 = 2 and the step is -1.
        // Stored pixel (x, i) therefore lands in upright row x, column 2 - i, as UprightPosition
        // gives.
        std::uint32_t* upright = target + stride * (rowsFromTop ? x : width - 1 - x) + firstColumn;
        for (int i = 0; i < count; ++i) upright[columnStep * i] = rows[i][x];
    }
}

}  // namespace pixora::picture
