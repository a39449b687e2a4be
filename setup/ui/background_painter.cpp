/*
 * Paints the setup background once per size into an off-screen bitmap, then copies that bitmap to
 * the window on each paint. Render takes the list of fills from the layout code and paints each
 * into a memory DC that holds a new bitmap. It then draws the three text lines over them and keeps
 * the bitmap and its size. The heading is drawn before the other lines, because its line height
 * places the subheading.
 */
#include "ui/background_painter.h"

#include "ui/background_layout.h"

namespace {

// The guard is declared after the brush, so it is destroyed first and the selection ends before
// the brush is released.
void FillRect(HDC dc, const background::Fill& fill) {
  UniqueBrush brush(::CreateSolidBrush(fill.colour));
  SelectionGuard selected(dc, brush.Get());
  ::PatBlt(dc, fill.x, fill.y, fill.width, fill.height, PATCOPY);
}

// For example, a centred footer gives TA_BOTTOM | TA_CENTER: the bottom centre of the text sits on
// the placement point.
UINT TextAlignFlags(const background::Placement& placement) {
  UINT flags = placement.bottom ? TA_BOTTOM : TA_TOP;
  switch (placement.align) {
    case background::Align::Centre: return flags | TA_CENTER;
    case background::Align::Right: return flags | TA_RIGHT;
    case background::Align::Left: break;
  }
  return flags | TA_LEFT;
}

void DrawLine(HDC dc, const BackgroundLine& line, const background::Placement& placement) {
  ::SetTextAlign(dc, TextAlignFlags(placement));
  const int length = static_cast<int>(line.text.size());
  // The shadow is drawn first, three pixels right and down, so the coloured text covers all of it
  // except its lower right edge.
  if (line.shadow) {
    ::SetTextColor(dc, RGB(0, 0, 0));
    ::TextOutA(dc, placement.x + 3, placement.y + 3, line.text.c_str(), length);
  }
  ::SetTextColor(dc, line.colour);
  ::TextOutA(dc, placement.x, placement.y, line.text.c_str(), length);
}

// Puts a DC's colours, alignment and background mode back as they were.
class TextStateGuard {
public:
  explicit TextStateGuard(HDC dc)
      : dc_(dc), colour_(::GetTextColor(dc)), align_(::GetTextAlign(dc)), mode_(::GetBkMode(dc)) {}
  ~TextStateGuard() {
    ::SetTextColor(dc_, colour_);
    ::SetTextAlign(dc_, align_);
    ::SetBkMode(dc_, mode_);
  }
  TextStateGuard(const TextStateGuard&) = delete;
  TextStateGuard& operator=(const TextStateGuard&) = delete;

private:
  HDC dc_;
  COLORREF colour_;
  UINT align_;
  int mode_;
};

}  // namespace

void BackgroundPainter::Render(HDC windowDC, int width, int height) {
  UniqueBitmap bitmap(::CreateCompatibleBitmap(windowDC, width, height));
  // Without a memory DC nothing changes, and the previous bitmap and size stay.
  MemoryDC memory(windowDC);
  if (!memory.Get()) return;
  {
    // The inner scope ends the selection before the bitmap is moved into bitmap_, so the stored
    // bitmap is not left selected in the memory DC.
    SelectionGuard selected(memory.Get(), bitmap.Get());
    for (const background::Fill& fill :
         background::Background(width, height, settings_.gradient, settings_.colourFrom, settings_.colourTo))
      FillRect(memory.Get(), fill);
    DrawLines(memory.Get(), width, height);
  }
  bitmap_ = std::move(bitmap);
  width_ = width;
  height_ = height;
}

void BackgroundPainter::DrawLines(HDC dc, int width, int height) const {
  TextStateGuard state(dc);
  ::SetBkMode(dc, TRANSPARENT);

  int headingHeight = 0;
  {
    UniqueFont font(::CreateFontIndirectA(&settings_.heading.font));
    SelectionGuard selected(dc, font.Get());
    TEXTMETRICA metrics{};
    ::GetTextMetricsA(dc, &metrics);
    // For example, tmHeight 32 and external leading 4 give 36, so the subheading stands at y 56.
    headingHeight = metrics.tmHeight + metrics.tmExternalLeading;
    DrawLine(dc, settings_.heading,
             background::Place(background::Line::Heading, background::AlignmentOf(settings_.heading.alignment), width,
                               height, headingHeight));
  }
  // The subheading and the footer each get their own font, created and released on each pass.
  const struct {
    const BackgroundLine& line;
    background::Line kind;
  } rest[] = {{settings_.subheading, background::Line::Subheading}, {settings_.footer, background::Line::Footer}};
  for (const auto& entry : rest) {
    UniqueFont font(::CreateFontIndirectA(&entry.line.font));
    SelectionGuard selected(dc, font.Get());
    DrawLine(
        dc, entry.line,
        background::Place(entry.kind, background::AlignmentOf(entry.line.alignment), width, height, headingHeight));
  }
}

// Before the first Render there is no bitmap and nothing is drawn. Only width_ x height_ is
// copied, so the rest of paintDC stays as it was.
void BackgroundPainter::Blit(HDC paintDC) const {
  if (!bitmap_) return;
  MemoryDC memory(paintDC);
  if (!memory.Get()) return;
  SelectionGuard selected(memory.Get(), bitmap_.Get());
  ::BitBlt(paintDC, 0, 0, width_, height_, memory.Get(), 0, 0, SRCCOPY);
}
