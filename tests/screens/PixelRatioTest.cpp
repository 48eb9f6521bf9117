// Pictures and buffers on a screen of device-pixel ratio 2 beside one of ratio 1 (the platform's
// screens come from two-screens.json): what is drawn there has the detail of the finer screen,
// and a window that moves between the screens is drawn anew for the one it is on.
#include "platform/gui/LabelPicture.h"
#include "platform/gui/Listbox.h"
#include "platform/gui/NamedPictures.h"
#include "ui/controls/BufferedCanvas.h"
#include "ui/controls/cAutoIconButton.h"
#include "ui/windows/detail/TB_winDetail.h"
#include "ui/windows/main/MainTreePainting.h"

#include "foundation/SystemInfo.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <optional>

namespace {

QScreen* screenOfRatio(qreal ratio)
{
  for (QScreen* screen : QGuiApplication::screens()) {
    if (screen->devicePixelRatio() == ratio)
      return screen;
  }
  return nullptr;
}

class PixelRatio : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mFine = screenOfRatio(2);
    mPlain = screenOfRatio(1);
    ASSERT_NE(mFine, nullptr) << "the platform has no screen of ratio 2 (QT_QPA_PLATFORM from two-screens.json)";
    ASSERT_NE(mPlain, nullptr);
  }

  // Shows the window on the screen and lets it paint.
  static void showOn(QWidget& window, QScreen* screen)
  {
    window.winId();
    window.windowHandle()->setScreen(screen);
    window.show();
    QApplication::processEvents();
  }
  static void moveTo(QWidget& window, QScreen* screen)
  {
    window.windowHandle()->setScreen(screen);
    QApplication::processEvents();
  }

  QScreen* mFine = nullptr;
  QScreen* mPlain = nullptr;
};

// Colours that differ only by the rounding of drawing.
bool alike(QRgb a, QRgb b)
{
  return std::abs(qRed(a) - qRed(b)) <= 3 && std::abs(qGreen(a) - qGreen(b)) <= 3 && std::abs(qBlue(a) - qBlue(b)) <= 3;
}

// Whether the picture stands somewhere in what is shown, pixel for pixel: every fully opaque
// pixel of it (give or take rounding), whatever lies under its transparent ones. A picture made for another ratio and
// scaled is not found, neither blocky nor smoothed.
bool shows(const QImage& shown, const QImage& picture)
{
  const QImage screen = shown.convertToFormat(QImage::Format_RGB32);
  const QImage wanted = picture.convertToFormat(QImage::Format_ARGB32);
  QList<QPoint> opaque;
  for (int y = 0; y < wanted.height(); ++y)
    for (int x = 0; x < wanted.width(); ++x)
      if (qAlpha(wanted.pixel(x, y)) == 255)
        opaque.append(QPoint(x, y));
  if (opaque.size() < 20)
    return false;
  for (int top = 0; top + wanted.height() <= screen.height(); ++top)
    for (int left = 0; left + wanted.width() <= screen.width(); ++left) {
      bool all = true;
      for (const QPoint& p : opaque) {
        if (!alike(screen.pixel(left + p.x(), top + p.y()), wanted.pixel(p))) {
          all = false;
          break;
        }
      }
      if (all)
        return true;
    }
  return false;
}

// The icon's pixmap for ratio 2, as a widget style draws it (a tool button).
QImage pixmapAtRatio2(const QIcon& icon, QSize size, QIcon::Mode mode = QIcon::Normal)
{
  return icon.pixmap(size, 2.0, mode).toImage();
}

// The icon painted at ratio 2 into that many points, as a painter draws it (a list's row, the
// tree's rows). A theme may take another of its sizes for that than for the pixmap.
QImage paintedAtRatio2(const QIcon& icon, QSize size)
{
  QImage drawn(size * 2, QImage::Format_ARGB32_Premultiplied);
  drawn.setDevicePixelRatio(2);
  drawn.fill(Qt::transparent);
  QPainter painter(&drawn);
  icon.paint(&painter, QRect(QPoint(0, 0), size));
  return drawn;
}

// The device pixels of a logical rectangle of a grab.
QImage devicePart(const QPixmap& grab, const QRect& logical)
{
  const qreal ratio = grab.devicePixelRatio();
  return grab.toImage().copy(QRect((QPointF(logical.topLeft()) * ratio).toPoint(), logical.size() * ratio));
}

class ColumnCanvas : public BufferedCanvas
{
public:
  using BufferedCanvas::BufferedCanvas;

protected:
  // Half a point of red at the left edge: one device pixel at ratio 2, none at ratio 1.
  void Paint(QPainter& g) override
  {
    g.fillRect(rect(), Qt::white);
    g.fillRect(QRectF(0, 0, 0.5, height()), Qt::red);
  }
};

class FixedSystem : public SystemInfo
{
public:
  std::optional<int> versionValue() const override { return 0x0FFF; }
};

}  // namespace

// Two pictures whose large size has details the small one lacks: a themed icon whose theme
// draws the larger size anew, and one of our own drawn in curves.
TEST_F(PixelRatio, NamedIconsAreDrawnWithTheDetailOfTheFinerScreen)
{
  for (const char* name : {"pic_Verteiler", "pic_xing24"}) {
    SCOPED_TRACE(name);
    const QIcon icon = NamedPictures::Named(QString::fromLatin1(name));
    ASSERT_FALSE(icon.isNull());
    const QSize size = NamedPictures::Size(QString::fromLatin1(name));
    const QImage large = icon.pixmap(size * 2, 1.0).toImage();
    EXPECT_TRUE(shows(paintedAtRatio2(icon, size), large));

    // A pixmap made once at ratio 1, as the pictures were kept before, is only scaled up.
    QImage scaled(size * 2, QImage::Format_ARGB32_Premultiplied);
    scaled.setDevicePixelRatio(2);
    scaled.fill(Qt::transparent);
    QPainter old(&scaled);
    old.drawPixmap(QRect(QPoint(0, 0), size), icon.pixmap(size, 1.0));
    old.end();
    EXPECT_FALSE(shows(scaled, large));
  }
}

TEST_F(PixelRatio, ListRowPicturesAreSharpOnEitherScreen)
{
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* list = new Listbox(&window);
  layout->addWidget(list);
  list->setColumnCount(1);
  list->AddRow(QStringLiteral("Zentrale"));
  list->AddRow(QStringLiteral("Vertrieb"));
  const QIcon icon = NamedPictures::pic_Verteiler();
  list->setRowPicture(0, icon);
  // The form the rows' pictures had: made once, at ratio 1.
  list->setRowPicture(1, icon.pixmap(QSize(16, 16), 1.0));
  window.resize(300, 200);
  showOn(window, mFine);
  ASSERT_EQ(list->devicePixelRatioF(), 2);

  const auto picture = [&](int row) {
    const QRect cell = list->visualRect(list->model()->index(row, 0));
    return devicePart(list->viewport()->grab(), list->pictureRect(row, cell));
  };
  EXPECT_TRUE(shows(picture(0), paintedAtRatio2(icon, QSize(16, 16))));
  EXPECT_FALSE(shows(picture(1), paintedAtRatio2(icon, QSize(16, 16))));

  moveTo(window, mPlain);
  ASSERT_EQ(list->devicePixelRatioF(), 1);
  EXPECT_EQ(picture(0).size(), QSize(16, 16));
  EXPECT_EQ(picture(0), picture(1));
}

TEST_F(PixelRatio, DisabledToolbarItemsShowAPaleSharpIcon)
{
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* toolbar = new TB_winDetail(&window);
  layout->addWidget(toolbar);
  showOn(window, mFine);
  QAction* save = toolbar->TI_Save;
  ASSERT_FALSE(save->isEnabled());
  auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(save));
  ASSERT_NE(button, nullptr);

  // The band of the button above its caption holds only the icon.
  const auto iconBand = [&] {
    const int caption = button->fontMetrics().height() + 4;
    return devicePart(button->grab(), QRect(0, 0, button->width(), button->height() - caption));
  };
  const QImage disabled = iconBand();
  save->setEnabled(true);
  QApplication::processEvents();
  const QImage enabled = iconBand();
  EXPECT_NE(disabled, enabled);
  const QIcon icon = NamedPictures::pic_saverecord();
  EXPECT_TRUE(shows(disabled, pixmapAtRatio2(icon, toolbar->iconSize(), QIcon::Disabled)));
  EXPECT_TRUE(shows(enabled, pixmapAtRatio2(icon, toolbar->iconSize())));

  // Disabled means paler: less far from the button's ground on average.
  const auto ink = [](const QImage& band) {
    const QImage image = band.convertToFormat(QImage::Format_ARGB32);
    const QColor ground = image.pixelColor(0, 0);
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        sum +=
          std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) + std::abs(c.blue() - ground.blue());
      }
    return sum;
  };
  EXPECT_LT(ink(disabled), ink(enabled));
}

TEST_F(PixelRatio, BufferedCanvasBuffersAtTheScreensRatio)
{
  SystemInfo::Scoped old(std::make_shared<FixedSystem>());
  QWidget window;
  auto* canvas = new ColumnCanvas(&window);
  canvas->resize(40, 20);
  window.resize(60, 40);
  showOn(window, mFine);
  ASSERT_TRUE(canvas->RequiresBuffering());
  ASSERT_NE(canvas->Buffer(), nullptr);
  EXPECT_EQ(canvas->Buffer()->size(), QSize(80, 40));
  EXPECT_EQ(canvas->Buffer()->devicePixelRatio(), 2);
  const QImage fine = canvas->grab().toImage();
  EXPECT_EQ(fine.size(), QSize(80, 40));
  EXPECT_EQ(fine.pixelColor(0, 10), QColor(Qt::red));
  EXPECT_EQ(fine.pixelColor(1, 10), QColor(Qt::white));

  moveTo(window, mPlain);
  canvas->repaint();
  ASSERT_NE(canvas->Buffer(), nullptr);
  EXPECT_EQ(canvas->Buffer()->size(), QSize(40, 20));
  EXPECT_EQ(canvas->grab().toImage().size(), QSize(40, 20));

  moveTo(window, mFine);
  canvas->repaint();
  EXPECT_EQ(canvas->Buffer()->size(), QSize(80, 40));
  EXPECT_EQ(canvas->grab().toImage().pixelColor(1, 10), QColor(Qt::white));
}

TEST_F(PixelRatio, ALabelsIconIsMadeForItsScreen)
{
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* label = new QLabel(&window);
  layout->addWidget(label);
  LabelPicture::Show(*label, NamedPictures::pic_app48(), QSize(48, 48));
  showOn(window, mFine);
  EXPECT_EQ(label->pixmap().devicePixelRatio(), 2);
  EXPECT_EQ(label->pixmap().size(), QSize(96, 96));
  moveTo(window, mPlain);
  EXPECT_EQ(label->pixmap().devicePixelRatio(), 1);
  EXPECT_EQ(label->pixmap().size(), QSize(48, 48));

  LabelPicture::Show(*label, QIcon(), QSize(48, 48));
  EXPECT_TRUE(label->pixmap().isNull());
  moveTo(window, mFine);
  EXPECT_TRUE(label->pixmap().isNull());
}

TEST_F(PixelRatio, TreeOfListsRowIconsAndPinsAreSharp)
{
  QImage image(QSize(200, 28) * 2, QImage::Format_ARGB32);
  image.setDevicePixelRatio(2);
  image.fill(Qt::white);
  QPainter g(&image);
  MainTreePainting::PaintBackground(g, QSize(200, 28), true, NamedPictures::pic_pinred16());
  g.end();
  EXPECT_TRUE(shows(image, paintedAtRatio2(NamedPictures::pic_pinred16(), QSize(16, 16))));
  g.begin(&image);
  MainTreePainting::RowLook look{"Presse", "12", false, false, false, true, NamedPictures::pic_Verteiler()};
  MainTreePainting::PaintText(g, QSize(200, 28), look);
  g.end();
  EXPECT_TRUE(shows(image, paintedAtRatio2(NamedPictures::pic_Verteiler(), QSize(16, 16))));
}

TEST_F(PixelRatio, AutoIconButtonsMakeTheirLooksForTheirScreen)
{
  QWidget window;
  auto* button = new cAutoIconButton(&window);
  button->ButtonType = 1;
  button->resize(28, 20);
  window.resize(60, 40);
  showOn(window, mFine);
  const auto look = [&] {
    const std::optional<QImage> picture = button->ShownPicture();
    return picture ? std::pair(picture->devicePixelRatio(), picture->size()) : std::pair(0.0, QSize());
  };
  // The picture at its own 16 points; the derived looks cover the button.
  EXPECT_EQ(look(), std::pair(2.0, QSize(32, 32)));
  button->SetEnabled(false);
  EXPECT_EQ(button->ShownLook(), cAutoIconButton::Look::Disabled);
  EXPECT_EQ(look(), std::pair(2.0, QSize(56, 40)));

  moveTo(window, mPlain);
  button->SetEnabled(true);
  button->repaint();
  EXPECT_EQ(look(), std::pair(1.0, QSize(16, 16)));
  button->SetEnabled(false);
  EXPECT_EQ(look(), std::pair(1.0, QSize(28, 20)));
}
