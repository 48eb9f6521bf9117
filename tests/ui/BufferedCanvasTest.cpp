#include "ui/controls/BufferedCanvas.h"

#include "foundation/SystemInfo.h"

#include <QApplication>
#include <QPainter>

#include <gtest/gtest.h>

#include <optional>

namespace {
// Counts its paints and draws one colour; can be told to get no memory for pictures.
class CountingCanvas : public BufferedCanvas
{
public:
  using BufferedCanvas::BufferedCanvas;

  int paints = 0;
  bool noMemory = false;
  std::vector<const uchar*> paintedInto;

protected:
  void Paint(QPainter& g) override
  {
    ++paints;
    paintedInto.push_back(g.device() == this ? nullptr : static_cast<QImage*>(g.device())->constBits());
    g.fillRect(rect(), Qt::darkCyan);
  }
  QImage makePicture(QSize size, QImage::Format format) const override
  {
    return noMemory ? QImage() : BufferedCanvas::makePicture(size, format);
  }
};

class FixedSystem : public SystemInfo
{
public:
  explicit FixedSystem(std::optional<int> version) : mVersion(version) {}
  std::optional<int> versionValue() const override { return mVersion; }

private:
  std::optional<int> mVersion;
};

struct VersionScope : SystemInfo::Scoped
{
  explicit VersionScope(std::optional<int> version) : SystemInfo::Scoped(std::make_shared<FixedSystem>(version)) {}
};
}  // namespace

TEST(BufferedCanvas, BuffersOnlyBelowVersion0x1000)
{
  const struct
  {
    const char* name;
    std::optional<std::optional<int>> version;  // none: the platform's answer
    bool buffered;
  } cases[] = {
    {"this platform", std::nullopt, false},
    {"0x0FFF", 0x0FFF, true},
    {"0x1000", 0x1000, false},
    {"10.6.8", 0x1068, false},
    {"no answer", std::optional<int>(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<VersionScope> scope;
    if (c.version)
      scope.emplace(*c.version);
    QWidget window;
    auto* canvas = new CountingCanvas(&window);
    canvas->resize(40, 20);
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(canvas->RequiresBuffering(), c.buffered);
    EXPECT_EQ(canvas->Buffer() != nullptr, c.buffered);
    EXPECT_EQ(canvas->grab().toImage().pixel(5, 5), QColor(Qt::darkCyan).rgb());
  }
}

// An unchanged buffer is copied to the screen unchanged; only Refresh or a new size paints anew.
TEST(BufferedCanvas, PaintsIntoANewBufferOnlyWhenNeeded)
{
  VersionScope old(0x0FFF);
  QWidget window;
  auto* canvas = new CountingCanvas(&window);
  canvas->resize(40, 20);
  window.show();
  QApplication::processEvents();
  const int afterOpen = canvas->paints;
  EXPECT_EQ(afterOpen, 1);

  canvas->repaint();
  EXPECT_EQ(canvas->paints, afterOpen);
  canvas->resize(41, 20);
  canvas->repaint();
  EXPECT_EQ(canvas->paints, afterOpen + 1);
  canvas->resize(41, 19);
  canvas->repaint();
  EXPECT_EQ(canvas->paints, afterOpen + 2);

  for (const bool erase : {false, true}) {
    const int before = canvas->paints;
    canvas->Refresh(erase);
    QApplication::processEvents();
    EXPECT_EQ(canvas->paints, before + 1) << erase;
    EXPECT_NE(canvas->paintedInto.back(), nullptr);
  }
  EXPECT_EQ(canvas->grab().toImage().pixel(5, 5), QColor(Qt::darkCyan).rgb());
}

TEST(BufferedCanvas, FallsBackToDirectPaintingWithoutMemory)
{
  VersionScope old(0x0FFF);
  QWidget window;
  auto* canvas = new CountingCanvas(&window);
  canvas->resize(40, 20);
  canvas->noMemory = true;
  window.show();
  QApplication::processEvents();
  EXPECT_FALSE(canvas->RequiresBuffering());
  EXPECT_EQ(canvas->Buffer(), nullptr);
  canvas->Refresh(false);
  EXPECT_EQ(canvas->paintedInto.back(), nullptr);
  EXPECT_EQ(canvas->grab().toImage().pixel(5, 5), QColor(Qt::darkCyan).rgb());
}
