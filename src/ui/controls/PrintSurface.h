#pragma once

#include <QColor>
#include <QString>

#include <memory>

class QPagedPaintDevice;
class QPainter;

// What a printout is drawn on: a page of a printer, or a recording one in tests. Positions and
// sizes are whole units of the page's printable area, x to the right and y downwards from its
// top-left corner; every page starts again at y = 0.
class PrintSurface
{
public:
  virtual ~PrintSurface() = default;

  virtual int Width() const = 0;
  virtual int Height() const = 0;

  // A size of 0 keeps the surface's default size.
  virtual void SetFont(const QString& family, int size, bool bold, bool italic, bool underline) = 0;
  virtual int Ascent() const = 0;
  virtual int LineHeight() const = 0;
  virtual double TextWidth(const QString& text) const = 0;
  // The height of the text wrapped at the width.
  virtual double TextHeight(const QString& text, int wrapWidth) const = 0;

  virtual void SetColor(const QColor& color) = 0;
  // The text with its first base line at baseline, wrapped at wrapWidth, in the current colour.
  virtual void DrawText(const QString& text, int x, int baseline, int wrapWidth) = 0;
  virtual void FillRect(int x, int y, int width, int height) = 0;
  virtual void DrawLine(int x1, int y1, int x2, int y2) = 0;
  virtual void NextPage() = 0;
};

// A printer's pages drawn with a QPainter.
class PainterPrintSurface : public PrintSurface
{
public:
  explicit PainterPrintSurface(QPagedPaintDevice& device);
  ~PainterPrintSurface() override;

  int Width() const override;
  int Height() const override;
  void SetFont(const QString& family, int size, bool bold, bool italic, bool underline) override;
  int Ascent() const override;
  int LineHeight() const override;
  double TextWidth(const QString& text) const override;
  double TextHeight(const QString& text, int wrapWidth) const override;
  void SetColor(const QColor& color) override;
  void DrawText(const QString& text, int x, int baseline, int wrapWidth) override;
  void FillRect(int x, int y, int width, int height) override;
  void DrawLine(int x1, int y1, int x2, int y2) override;
  void NextPage() override;

private:
  QPagedPaintDevice& mDevice;
  std::unique_ptr<QPainter> mPainter;
  QColor mColor;
};
