/*
 * Turns a picture's bytes from outside into a small PNG, or into an outcome that says why not.
 * FromBytes checks in order of rising cost: the byte count, the size stated in the header, and
 * only then the decoding, for which StoredSize gives the target size. The message functions put
 * its outcome into German text. No state is kept between calls.
 */
#include "model/persons/PersonPhoto.h"

#include "foundation/Pictures.h"

#include <QBuffer>

#include <algorithm>

namespace PersonPhoto {

QString TooLargeMessage()
{
  return QStringLiteral("Die Datei ist zu groß für ein Foto (höchstens 20 MB und 10000 × 10000 Pixel).");
}

QString Reason(Photo::Outcome outcome)
{
  switch (outcome) {
  case Photo::Outcome::Stored:
    break;
  case Photo::Outcome::TooLarge:
    return QStringLiteral("zu groß (höchstens 20 MB und 10000 × 10000 Pixel)");
  case Photo::Outcome::Unreadable:
    return QStringLiteral("kein lesbares Bild");
  case Photo::Outcome::Damaged:
    return QStringLiteral("das Bild ist beschädigt oder unvollständig");
  }
  return {};
}

QString FileMessage(Photo::Outcome outcome, const QString& fileName)
{
  switch (outcome) {
  case Photo::Outcome::Stored:
    break;
  case Photo::Outcome::TooLarge:
    return TooLargeMessage();
  case Photo::Outcome::Unreadable:
    return QStringLiteral("Die Datei „%1“ enthält kein Bild, das als Foto gelesen werden kann.").arg(fileName);
  case Photo::Outcome::Damaged:
    return QStringLiteral("Das Bild in „%1“ ist beschädigt oder unvollständig; es kann nicht als Foto gelesen werden.")
      .arg(fileName);
  }
  return {};
}

QSize StoredSize(QSize picture)
{
  if (picture.width() <= 0 || picture.height() <= 0)
    return {};
  constexpr double kWidth = 134;
  constexpr double kMaxHeight = 2 * kWidth;
  // The tighter bound wins and the proportions stay: 268 × 1072 gives min(0.5, 0.25) = 0.25 and so
  // 67 × 268. Small pictures are enlarged: 67 × 67 gets factor 2 and becomes 134 × 134.
  const double factor = std::min(kWidth / picture.width(), kMaxHeight / picture.height());
  // The fraction is cut off, so a very flat picture would lose its height: 10000 × 10 gives 0.134,
  // which is raised to 1.
  return QSize(std::max(1, int(picture.width() * factor)), std::max(1, int(picture.height() * factor)));
}

Photo FromBytes(const QByteArray& picture)
{
  using Outcome = Photo::Outcome;
  if (picture.size() > kMaxBytes)
    return {Outcome::TooLarge, {}};
  IF_Pictures& pictures = Pictures::Get();
  QBuffer device;
  device.setData(picture);
  device.open(QIODevice::ReadOnly);
  // The header's size decides what a reader allocates, whatever the file's length.
  const QSize stated = pictures.StatedSize(device);
  if (stated.isEmpty())
    return {Outcome::Unreadable, {}};
  if (stated.width() > kMaxSide || stated.height() > kMaxSide)
    return {Outcome::TooLarge, {}};
  QByteArray png = pictures.ScaledPng(device, StoredSize(stated));
  if (png.isEmpty())
    return {Outcome::Damaged, {}};
  return {Outcome::Stored, std::move(png)};
}

}  // namespace PersonPhoto
