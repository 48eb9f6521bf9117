#include "model/cModelProperties.h"
#include "model/cStoredValues.h"

#include <gtest/gtest.h>

#include <QDate>

#include <cstddef>
#include <vector>

namespace {

const cModelProperties& sixValues()
{
  static const cModelProperties properties =
    cModelProperties()
      .Text("name")
      .Integer("amount")
      .Double("price")
      .Boolean("active")
      .Date("born")
      .Computed("label", QMetaType::fromType<QString>(), {})
      .Stored("extra", QMetaType::fromType<QStringList>(), cModelProperty::Access::ReadOnlyColumn);
  return properties;
}

void fill(cStoredValues& values, const QString& name)
{
  values.Init(sixValues());
  values.Set(0, name);
  values.Set(1, QVariant::fromValue<qint64>(42));
  values.Set(4, QDate(2024, 2, 29));
  values.Set(5, QStringList{name, name});
}

}  // namespace

// Room given by the owner holds the slots while they fit and is never freed by the store (the
// address sanitizer tells a free of it); a store whose room is too small allocates its slots.
// Copies into and out of stores with room keep their own values.
TEST(StoredValues, LaysSlotsOutInTheOwnersRoomWhileTheyFit)
{
  ASSERT_EQ(sixValues().StoredCount(), 6);
  EXPECT_EQ(sixValues().StoredTypes().size(), 6u);
  EXPECT_EQ(sixValues().StoredTypes()[5], QMetaType::fromType<QStringList>());
  EXPECT_EQ(cStoredValues::RoomBytes(0), 0u);
  EXPECT_GT(cStoredValues::RoomBytes(6), cStoredValues::RoomBytes(5));

  std::vector<std::max_align_t> room((cStoredValues::RoomBytes(6) + sizeof(std::max_align_t) - 1) /
                                     sizeof(std::max_align_t));
  std::vector<std::max_align_t> smallRoom(1);
  for (const bool fits : {true, false}) {
    SCOPED_TRACE(fits ? "room that fits" : "room too small");
    {
      cStoredValues values;
      values.UseRoom(fits ? room.data() : smallRoom.data(), fits ? 6 : 1);
      fill(values, "eins");
      EXPECT_EQ(values.Get(0), QVariant(QString("eins")));
      EXPECT_EQ(values.Get(4), QVariant(QDate(2024, 2, 29)));
      EXPECT_TRUE(values.Get(2).isNull());
      EXPECT_EQ(values.Get(2).metaType(), QMetaType::fromType<double>());

      cStoredValues other;
      fill(other, "zwei");
      values = other;
      other.Set(0, QString("drei"));
      EXPECT_EQ(values.Get(0), QVariant(QString("zwei")));
      EXPECT_EQ(values.Get(5), QVariant(QStringList{"zwei", "zwei"}));

      const cStoredValues copy(values);
      values.Set(1, QVariant::fromValue<qint64>(7));
      EXPECT_EQ(copy.Get(1), QVariant::fromValue<qint64>(42));
      EXPECT_EQ(values.Get(1), QVariant::fromValue<qint64>(7));
      values.Init(sixValues());
      EXPECT_TRUE(values.Get(0).isNull());
      EXPECT_EQ(copy.Get(0), QVariant(QString("zwei")));
    }
  }

  // Values kept before room is given stay where they are.
  cStoredValues values;
  fill(values, "vier");
  values.UseRoom(room.data(), 6);
  EXPECT_EQ(values.Get(0), QVariant(QString("vier")));
  values.Init(sixValues());
  EXPECT_TRUE(values.Get(0).isNull());
}
