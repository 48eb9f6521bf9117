// The named pictures: every name gives a picture of its size, from the icon theme or from the
// program's own pictures, loaded once.
#include "platform/gui/NamedPictures.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

TEST(NamedPictures, EveryNameGivesAPictureOfItsSize)
{
  const QStringList names = NamedPictures::Names();
  ASSERT_EQ(names.size(), 82);
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    const QPixmap picture = NamedPictures::Named(name);
    ASSERT_FALSE(picture.isNull());
    // The size the name promises, where it names one ("pic_Job16", "pic_linkedin_24").
    static const QRegularExpression sizeInName(QStringLiteral("(?:^|_|[a-zA-Z])(12|16|18|24|32|48|64)$"));
    const QRegularExpressionMatch size = sizeInName.match(name);
    if (size.hasMatch()) {
      EXPECT_EQ(picture.width(), size.captured(1).toInt());
    }
  }
}

TEST(NamedPictures, APictureIsLoadedOnceAndNamesAreExact)
{
  EXPECT_EQ(NamedPictures::pic_app48().cacheKey(), NamedPictures::pic_app48().cacheKey());
  EXPECT_EQ(NamedPictures::pic_saverecord().cacheKey(), NamedPictures::Named("pic_saverecord").cacheKey());
  EXPECT_TRUE(NamedPictures::Named("pic_APP48").isNull());
  EXPECT_TRUE(NamedPictures::Named("").isNull());
  EXPECT_EQ(NamedPictures::pic_iCal128().width(), 64);
  EXPECT_EQ(NamedPictures::LeftRightCursor().shape(), Qt::SplitHCursor);
}

}  // namespace
