// The named pictures: every name gives an icon of its size, from the icon theme or from the
// program's own pictures, checked once and kept.
#include "platform/gui/NamedPictures.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

TEST(NamedPictures, EveryNameGivesAnIconOfItsSize)
{
  const QStringList names = NamedPictures::Names();
  ASSERT_EQ(names.size(), 82);
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    const QIcon icon = NamedPictures::Named(name);
    ASSERT_FALSE(icon.isNull());
    const QSize size = NamedPictures::Size(name);
    ASSERT_FALSE(size.isEmpty());
    // The size the name promises, where it names one ("pic_Job16", "pic_linkedin_24").
    static const QRegularExpression sizeInName(QStringLiteral("(?:^|_|[a-zA-Z])(12|16|18|24|32|48|64)$"));
    const QRegularExpressionMatch inName = sizeInName.match(name);
    if (inName.hasMatch()) {
      EXPECT_EQ(size, QSize(inName.captured(1).toInt(), inName.captured(1).toInt()));
    }
    const QPixmap drawn = icon.pixmap(size, 1.0);
    EXPECT_EQ(drawn.size(), size);
    EXPECT_EQ(icon.pixmap(size, 2.0).size(), size * 2);
  }
  // A skin of our own is as large as it was drawn.
  EXPECT_GT(NamedPictures::Size(QStringLiteral("TBBaseAquaSkin")).height(), 16);
  EXPECT_EQ(NamedPictures::pic_iCal128().pixmap(QSize(64, 64), 1.0).width(), 64);
}

TEST(NamedPictures, AnIconIsLoadedOnceAndNamesAreExact)
{
  EXPECT_EQ(NamedPictures::pic_app48().cacheKey(), NamedPictures::pic_app48().cacheKey());
  EXPECT_EQ(NamedPictures::pic_saverecord().cacheKey(), NamedPictures::Named("pic_saverecord").cacheKey());
  for (const char* unknown : {"pic_APP48", "", "pic_unbekannt"}) {
    SCOPED_TRACE(unknown);
    EXPECT_TRUE(NamedPictures::Named(QString::fromLatin1(unknown)).isNull());
    EXPECT_TRUE(NamedPictures::Size(QString::fromLatin1(unknown)).isEmpty());
  }
  EXPECT_EQ(NamedPictures::LeftRightCursor().shape(), Qt::SplitHCursor);
}

}  // namespace
