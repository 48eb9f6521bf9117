// An icon read only when first drawn gives what the icon of its file gives, and so does a copy.
#include "platform/gui/DeferredIconEngine.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

TEST(DeferredIconEngine, DrawsAsTheIconOfItsFile)
{
  const QString file = QStringLiteral(":/pictures/relavo.svg");
  const QIcon direct(file);
  const QIcon deferred(new DeferredIconEngine(file));
  const QIcon copy = deferred;
  QIcon cloned(deferred);
  cloned.detach();
  for (const QIcon& icon : {deferred, copy, cloned}) {
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(), direct.availableSizes());
    EXPECT_EQ(icon.actualSize(QSize(48, 48)), QSize(48, 48));
    EXPECT_EQ(icon.pixmap(32).toImage(), direct.pixmap(32).toImage());
  }
  QImage painted(40, 40, QImage::Format_ARGB32_Premultiplied);
  painted.fill(Qt::transparent);
  {
    QPainter painter(&painted);
    deferred.paint(&painter, QRect(4, 4, 32, 32));
  }
  EXPECT_NE(painted.pixelColor(20, 20).alpha(), 0);
  EXPECT_EQ(painted.pixelColor(0, 0).alpha(), 0);
}

}  // namespace
