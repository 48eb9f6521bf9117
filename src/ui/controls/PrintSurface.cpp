/*
 * Draws printouts through one QPainter that stays active on the paged device from construction to
 * destruction. The painter's current font drives both measuring and drawing, so SetFont must come
 * before the measurements that depend on it. Text is measured and drawn with the same flags and
 * minimum width, which keeps wrapped heights in step with the output.
 */
#include "ui/controls/PrintSurface.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include <limits>

namespace {
constexpr int kTextFlags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;
// Tall enough for any wrapped text of a list cell.
constexpr int kUnbounded = std::numeric_limits<int>::max() / 4;
}  // namespace

PainterPrintSurface::PainterPrintSurface(QPagedPaintDevice& device)
  : mDevice(device), mPainter(std::make_unique<QPainter>(&device)), mColor(Qt::black)
{}

// Painting ends here, so the device, held only by reference, must outlive the surface.
PainterPrintSurface::~PainterPrintSurface() { mPainter->end(); }

int PainterPrintSurface::Width() const { return mDevice.width(); }
int PainterPrintSurface::Height() const { return mDevice.height(); }

void PainterPrintSurface::SetFont(const QString& family, int size, bool bold, bool italic, bool underline)
{
  QFont font(family);
  // Pixel sizes count in the device's own units; zero or less leaves QFont's default size.
  if (size > 0)
    font.setPixelSize(size);
  font.setBold(bold);
  font.setItalic(italic);
  font.setUnderline(underline);
  mPainter->setFont(font);
}

int PainterPrintSurface::Ascent() const { return int(QFontMetricsF(mPainter->font(), &mDevice).ascent()); }
int PainterPrintSurface::LineHeight() const { return int(QFontMetricsF(mPainter->font(), &mDevice).height()); }

double PainterPrintSurface::TextWidth(const QString& text) const
{
  return QFontMetricsF(mPainter->font(), &mDevice).horizontalAdvance(text);
}

double PainterPrintSurface::TextHeight(const QString& text, int wrapWidth) const
{
  return QFontMetricsF(mPainter->font(), &mDevice)
    .boundingRect(QRectF(0, 0, qMax(wrapWidth, 1), kUnbounded), kTextFlags, text)
    .height();
}

void PainterPrintSurface::SetColor(const QColor& color)
{
  // Fills take the stored colour, while text and lines take the pen's.
  mColor = color;
  mPainter->setPen(color);
}

void PainterPrintSurface::DrawText(const QString& text, int x, int baseline, int wrapWidth)
{
  // drawText wants the top edge: a baseline of 100 with an ascent of 12 gives 88.
  const int top = baseline - Ascent();
  mPainter->drawText(QRect(x, top, qMax(wrapWidth, 1), kUnbounded), kTextFlags, text);
}

void PainterPrintSurface::FillRect(int x, int y, int width, int height)
{
  mPainter->fillRect(QRect(x, y, width, height), mColor);
}

void PainterPrintSurface::DrawLine(int x1, int y1, int x2, int y2) { mPainter->drawLine(x1, y1, x2, y2); }

void PainterPrintSurface::NextPage() { mDevice.newPage(); }
