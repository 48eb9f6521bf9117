#include "PicturesPlugin.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

QSize PicturesPlugin::StatedSize(const QByteArray& picture)
{
  QBuffer buffer;
  buffer.setData(picture);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  const QSize size = reader.size();
  return size.isValid() ? size : QSize();
}

QByteArray PicturesPlugin::ScaledPng(const QByteArray& picture, QSize size)
{
  QBuffer source;
  source.setData(picture);
  source.open(QIODevice::ReadOnly);
  QImageReader reader(&source);
  const QImage image = reader.read();
  if (image.isNull() || size.isEmpty())
    return {};
  QByteArray png;
  QBuffer target(&png);
  target.open(QIODevice::WriteOnly);
  if (!image.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation).save(&target, "PNG"))
    return {};
  return png;
}
