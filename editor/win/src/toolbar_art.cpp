/*
 * Draws the toolbar's owner-drawn art with plain GDI: each button's symbol and caption, and the
 * bold picture labels. drawToolPicture measures the caption font, sizes a square for the symbol,
 * and hands drawSymbol a Painter for that square. drawSymbol builds each symbol from shapes given
 * in a 32-unit design grid, sharing one floppy drawing between Save, Save As and Save with
 * password. For every shape, Painter makes a brush and pen, selects them only for that one call,
 * and turns the colours grey for a disabled button. Both entry points hold a SavedDcState while
 * they draw.
 */
#include "toolbar_art.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ui_text.h"
#include "win_handles.h"

namespace pixora::win {

namespace {

// Draws in a 32 x 32 design grid placed into a square of the button, in
// colour or in the greys of a disabled picture.
class Painter {
public:
    // left and top give the square's corner in pixels; size is the pixel width of the square,
    // which stands for 32 design units.
    Painter(HDC dc, int left, int top, int size, bool enabled)
        : dc_(dc), left_(left), top_(top), size_(size), enabled_(enabled) {}

    void box(double x0, double y0, double x1, double y1, COLORREF fill, COLORREF outline) {
        Brush brush(::CreateSolidBrush(tone(fill)));
        Pen pen(::CreatePen(PS_SOLID, 1, tone(outline)));
        SelectedObject b(dc_, brush.get()), p(dc_, pen.get());
        ::Rectangle(dc_, x(x0), y(y0), x(x1), y(y1));
    }
    // RoundRect takes the corner ellipse's width and height, hence twice the radius.
    void roundBox(double x0, double y0, double x1, double y1, double radius, COLORREF fill, COLORREF outline) {
        Brush brush(::CreateSolidBrush(tone(fill)));
        Pen pen(::CreatePen(PS_SOLID, 1, tone(outline)));
        SelectedObject b(dc_, brush.get()), p(dc_, pen.get());
        const int r = units(radius * 2);
        ::RoundRect(dc_, x(x0), y(y0), x(x1), y(y1), r, r);
    }
    // POINT holds integers, so polygon corners lie on whole design units.
    void polygon(std::initializer_list<POINT> designPoints, COLORREF fill, COLORREF outline) {
        std::vector<POINT> pts;
        for (const POINT& p : designPoints) pts.push_back(POINT{x(p.x), y(p.y)});
        Brush brush(::CreateSolidBrush(tone(fill)));
        Pen pen(::CreatePen(PS_SOLID, 1, tone(outline)));
        SelectedObject b(dc_, brush.get()), p(dc_, pen.get());
        ::Polygon(dc_, pts.data(), static_cast<int>(pts.size()));
    }
    void ellipse(double x0, double y0, double x1, double y1, COLORREF fill, COLORREF outline) {
        Brush brush(::CreateSolidBrush(tone(fill)));
        Pen pen(::CreatePen(PS_SOLID, 1, tone(outline)));
        SelectedObject b(dc_, brush.get()), p(dc_, pen.get());
        ::Ellipse(dc_, x(x0), y(y0), x(x1), y(y1));
    }
    // An arc of a circle as a thick polyline, angles in degrees (0 = right,
    // 90 = down).
    void arc(double cx, double cy, double r, double fromDeg, double toDeg, double width, COLORREF colour) {
        std::vector<POINT> pts;
        const int steps = 24;
        for (int i = 0; i <= steps; ++i) {
            // The sweep runs from fromDeg to toDeg in either direction; Restore's 90 to -180 goes
            // from the bottom through the right and the top to the left, which is three quarters
            // of a circle.
            const double a = (fromDeg + (toDeg - fromDeg) * i / steps) * 3.14159265358979 / 180.0;
            pts.push_back(POINT{x(cx + r * std::cos(a)), y(cy + r * std::sin(a))});
        }
        // Only a geometric pen can be wider than one pixel with flat ends, so the stroke stops
        // exactly at the arc's end points.
        LOGBRUSH lb{BS_SOLID, tone(colour), 0};
        Pen pen(::ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_ROUND, units(width), &lb, 0,
                               nullptr));
        SelectedObject p(dc_, pen.get());
        ::Polyline(dc_, pts.data(), static_cast<int>(pts.size()));
    }

private:
    // Scales design units to pixels, rounded to nearest; in a 24-pixel square, 8 units become 8 *
    // 24 / 32 = 6 pixels.
    int units(double v) const { return static_cast<int>(std::lround(v * size_ / 32.0)); }
    int x(double v) const { return left_ + units(v); }
    int y(double v) const { return top_ + units(v); }
    // A disabled picture keeps its shapes in light greys of the same
    // lightness order.
    COLORREF tone(COLORREF c) const {
        if (enabled_) return c;
        // The channels are weighted 30/59/11 percent to give a luminance from 0 to 255.
        const int lum = (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 100;
        // Maps luminance into greys from 120 (black) to 230 (white), so a darker shape stays
        // darker.
        const int g = 120 + lum * 110 / 255;
        return RGB(g, g, g);
    }

    HDC dc_;
    int left_, top_, size_;
    bool enabled_;
};

// The floppy has its own 24-unit grid, scaled by k into the design grid; at size 24, k is 1. The
// shapes overdraw in order: body, shutter, shutter hole, label, then the label's lines.
void drawFloppy(Painter& p, double x0, double y0, double size) {
    const double k = size / 24.0;
    auto X = [&](double v) { return x0 + v * k; };
    auto Y = [&](double v) { return y0 + v * k; };
    p.roundBox(X(0), Y(0), X(24), Y(24), 2 * k, RGB(58, 111, 183), RGB(30, 63, 115));
    p.box(X(6), Y(0), X(18), Y(8), RGB(201, 211, 224), RGB(30, 63, 115));
    p.box(X(14), Y(2), X(16), Y(6), RGB(58, 111, 183), RGB(58, 111, 183));
    p.box(X(4), Y(12), X(20), Y(24), RGB(255, 255, 255), RGB(30, 63, 115));
    p.box(X(6), Y(15), X(18), Y(16), RGB(150, 170, 200), RGB(150, 170, 200));
    p.box(X(6), Y(18), X(18), Y(19), RGB(150, 170, 200), RGB(150, 170, 200));
}

void drawSymbol(Painter& p, ToolPicture picture) {
    switch (picture) {
        case ToolPicture::Open:
            p.polygon({{3, 7}, {12, 7}, {14, 10}, {28, 10}, {28, 27}, {3, 27}}, RGB(232, 182, 76), RGB(154, 107, 18));
            p.polygon({{3, 27}, {8, 15}, {31, 15}, {27, 27}}, RGB(247, 211, 122), RGB(154, 107, 18));
            break;
        case ToolPicture::Restore:
            p.arc(17, 16, 8, 90, -180, 3.5, RGB(47, 111, 208));
            // Arrowhead at the arc's open end at (9, 16), pointing down.
            p.polygon({{3, 14}, {15, 14}, {9, 22}}, RGB(47, 111, 208), RGB(31, 78, 150));
            break;
        case ToolPicture::Save: drawFloppy(p, 4, 4, 24); break;
        case ToolPicture::Mosaic: {
            // The cells step by 6 units but each reaches one unit further, so neighbours overlap
            // and share a single white outline.
            static const COLORREF cells[16] = {
                    RGB(94, 153, 214),  RGB(126, 178, 230), RGB(178, 210, 240), RGB(224, 236, 248),
                    RGB(110, 170, 110), RGB(87, 150, 200),  RGB(240, 200, 90),  RGB(200, 225, 245),
                    RGB(70, 140, 80),   RGB(120, 180, 100), RGB(230, 150, 80),  RGB(160, 200, 120),
                    RGB(60, 110, 60),   RGB(90, 150, 70),   RGB(140, 100, 60),  RGB(100, 160, 80)};
            for (int row = 0; row < 4; ++row)
                for (int col = 0; col < 4; ++col)
                    p.box(4 + col * 6, 4 + row * 6, 10 + col * 6 + 1, 10 + row * 6 + 1, cells[row * 4 + col],
                          RGB(255, 255, 255));
            break;
        }
        case ToolPicture::SaveAs:
            // A smaller floppy, moved up and left, leaves room for the pencil at the lower right.
            drawFloppy(p, 2, 3, 20);
            p.polygon({{27, 9}, {31, 13}, {19, 25}, {15, 21}}, RGB(240, 160, 48), RGB(138, 82, 0));
            p.polygon({{15, 21}, {19, 25}, {13, 27}}, RGB(245, 222, 179), RGB(138, 82, 0));
            break;
        case ToolPicture::SaveWithPassword:
            drawFloppy(p, 2, 3, 20);
            // From 180 to 360 degrees is the upper half circle, the shackle standing above the
            // lock body that starts at y 17.
            p.arc(23, 17, 4.5, 180, 360, 2.5, RGB(110, 110, 110));
            p.roundBox(16, 17, 30, 30, 1.5, RGB(224, 176, 32), RGB(138, 106, 0));
            p.ellipse(21.5, 20.5, 24.5, 23.5, RGB(90, 60, 0), RGB(90, 60, 0));
            p.box(22.5, 23, 23.5, 27, RGB(90, 60, 0), RGB(90, 60, 0));
            break;
    }
}

const wchar_t* captionOf(ToolPicture picture) {
    switch (picture) {
        case ToolPicture::Open: return text::kOpenPicture;
        case ToolPicture::Restore: return text::kRestorePicture;
        case ToolPicture::Save: return text::kSavePicture;
        case ToolPicture::Mosaic: return text::kMosaicPicture;
        case ToolPicture::SaveAs: return text::kSaveAsPicture;
        case ToolPicture::SaveWithPassword: return text::kSaveWithPasswordPicture;
    }
    // Reached only for a value outside the enumerated cases.
    return L"";
}

}  // namespace

void drawToolPicture(HDC dc, const RECT& box, ToolPicture picture, bool enabled, HFONT captionFont) {
    SavedDcState saved(dc);
    const int width = box.right - box.left, height = box.bottom - box.top;
    // Symbol in the upper part, caption in the lower quarter.
    TEXTMETRICW tm{};
    // The caption font is selected before GetTextMetricsW, so the measured height is that font's.
    SelectedObject font(dc, captionFont);
    ::GetTextMetricsW(dc, &tm);
    const int captionHeight = tm.tmHeight + 2;
    // The square is at least 8 pixels; otherwise it is limited by the width less 8, or by the
    // height less the caption and 6. For a 60 x 60 box with tmHeight 16, the caption takes 18 and
    // the symbol is min(52, 36) = 36, centred and 4 pixels from the top.
    const int symbol = std::max(8, std::min(width - 8, height - captionHeight - 6));
    Painter painter(dc, box.left + (width - symbol) / 2, box.top + 4, symbol, enabled);
    drawSymbol(painter, picture);

    // The caption band ends one pixel above the bottom, clear of the button's edge.
    RECT caption{box.left, box.bottom - captionHeight - 1, box.right, box.bottom - 1};
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, enabled ? ::GetSysColor(COLOR_BTNTEXT) : ::GetSysColor(COLOR_GRAYTEXT));
    ::DrawTextW(dc, captionOf(picture), -1, &caption, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

// The static is owner-drawn, so the background is filled here before the text is centred on one
// line.
void drawPictureLabel(HDC dc, const RECT& box, const wchar_t* caption, HFONT font) {
    SavedDcState saved(dc);
    SelectedObject selected(dc, font);
    ::FillRect(dc, &box, ::GetSysColorBrush(COLOR_BTNFACE));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(30, 63, 115));
    RECT r = box;
    ::DrawTextW(dc, caption, -1, &r, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

}  // namespace pixora::win
