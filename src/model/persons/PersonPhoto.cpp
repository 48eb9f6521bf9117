#include "model/persons/PersonPhoto.h"

#include "foundation/Pictures.h"

#include <algorithm>

namespace PersonPhoto {

QString TooLargeMessage()
{
  return QStringLiteral("Die Datei ist zu groß für ein Foto (höchstens 20 MB und 10000 × 10000 Pixel).");
}

QSize StoredSize(QSize picture)
{
  if (picture.width() <= 0 || picture.height() <= 0)
    return {};
  constexpr double kWidth = 134;
  constexpr double kMaxHeight = 2 * kWidth;
  const double factor = std::min(kWidth / picture.width(), kMaxHeight / picture.height());
  return QSize(std::max(1, int(picture.width() * factor)), std::max(1, int(picture.height() * factor)));
}

Photo FromBytes(const QByteArray& picture)
{
  using Outcome = Photo::Outcome;
  if (picture.size() > kMaxBytes)
    return {Outcome::TooLarge, {}};
  IF_Pictures& pictures = Pictures::Get();
  // The header's size decides what a reader allocates, whatever the file's length.
  const QSize stated = pictures.StatedSize(picture);
  if (stated.isEmpty())
    return {Outcome::Unreadable, {}};
  if (stated.width() > kMaxSide || stated.height() > kMaxSide)
    return {Outcome::TooLarge, {}};
  QByteArray png = pictures.ScaledPng(picture, StoredSize(stated));
  if (png.isEmpty())
    return {Outcome::Unreadable, {}};
  return {Outcome::Stored, std::move(png)};
}

}  // namespace PersonPhoto
