#pragma once

// Photos as cameras and phones write them, for the tests of what reads pictures from outside:
// JPEGs of a camera's size and portraits that a phone stores on their side with an EXIF
// orientation, and a picture whose data breaks off.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSize>

#include <algorithm>

namespace CameraPhotos {

inline const QColor kRed(220, 30, 30);
inline const QColor kBlue(30, 60, 220);

// A picture of that size in that format (a JPEG, a PNG), red in its left half, blue in its right.
inline QByteArray Halves(QSize stored, const char* format)
{
  QImage image(stored, QImage::Format_RGB888);
  image.fill(kBlue);
  QPainter(&image).fillRect(0, 0, stored.width() / 2, stored.height(), kRed);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format, qstrcmp(format, "JPEG") == 0 ? 90 : -1);
  return bytes;
}

// A JPEG as its file stores it. With orientation 6 (EXIF: turn 90° clockwise to show it, as a
// phone writes a portrait taken upright) it is seen standing, red above and blue below.
inline QByteArray Jpeg(QSize stored, int orientation = 0)
{
  QByteArray bytes = Halves(stored, "JPEG");
  if (orientation == 0)
    return bytes;
  // An APP1 segment right after the start marker: "Exif", a big-endian TIFF header and one
  // directory of one entry, Orientation (0x0112), a SHORT.
  const QByteArray tiff = QByteArray("MM\x00\x2A\x00\x00\x00\x08", 8) + QByteArray("\x00\x01", 2) +
                          QByteArray("\x01\x12\x00\x03\x00\x00\x00\x01", 8) + char(0) + char(orientation) +
                          QByteArray(2, '\0') + QByteArray(4, '\0');
  const QByteArray exif = QByteArray("Exif\x00\x00", 6) + tiff;
  const int length = int(exif.size()) + 2;
  bytes.insert(2, QByteArray("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xFF) + exif);
  return bytes;
}

// A camera's photo of 45 megapixels (8192 × 5504), more than Qt's readers decode whole.
inline QByteArray CameraJpeg() { return Jpeg(QSize(8192, 5504)); }

// A picture of 36 megapixels in a format that is decoded whole, more than Qt's readers take.
inline QByteArray LargePng() { return Halves(QSize(6000, 6000), "PNG"); }

// A GIF of one colour, which Qt's reader decodes whole: compressed as LZW writes one colour, each
// code a run one pixel longer than the one before, the table cleared before it fills.
inline QByteArray OneColourGif(QSize size, QColor colour)
{
  QByteArray data;
  quint32 pending = 0;
  int pendingBits = 0;
  const auto put = [&](int code, int width) {
    pending |= quint32(code) << pendingBits;
    for (pendingBits += width; pendingBits >= 8; pendingBits -= 8, pending >>= 8)
      data += char(pending & 0xFF);
  };
  // The width a reader reads the n-th code after a clear with: its table grows by one with each
  // code but the first (clear 4, end 5, the first entry 6), and its codes one bit wider whenever
  // the table reaches a power of two.
  const auto width = [](qint64 n) {
    const qint64 next = 6 + std::max<qint64>(0, n - 2);
    int bits = 3;
    while (bits < 12 && next >= (qint64(1) << bits))
      ++bits;
    return bits;
  };
  qint64 remaining = qint64(size.width()) * size.height();
  qint64 n = 1;
  while (remaining > 0) {
    put(4, width(n));
    for (n = 1; n <= remaining && n <= 4000; remaining -= n, ++n)
      put(n == 1 ? 0 : int(n + 4), width(n));
  }
  put(5, width(n));
  if (pendingBits > 0)
    data += char(pending & 0xFF);
  QByteArray gif("GIF89a");
  const auto twoBytes = [&gif](int value) { gif += char(value & 0xFF) + QByteArray(1, char(value >> 8)); };
  twoBytes(size.width());
  twoBytes(size.height());
  // A table of four colours, the first the picture's.
  gif += QByteArray("\x81\x00\x00", 3) + char(colour.red()) + char(colour.green()) + char(colour.blue()) +
         QByteArray(9, '\0');
  gif += char(0x2C);
  twoBytes(0);
  twoBytes(0);
  twoBytes(size.width());
  twoBytes(size.height());
  gif += QByteArray("\x00\x02", 2);
  for (qsizetype at = 0; at < data.size(); at += 255)
    gif += char(std::min<qsizetype>(255, data.size() - at)) + data.mid(at, 255);
  return gif + QByteArray("\x00\x3B", 2);
}

// A phone's portrait, 3024 × 4032 as seen, stored as 4032 × 3024 with orientation 6.
inline QByteArray PhonePortrait() { return Jpeg(QSize(4032, 3024), 6); }

// A PNG broken off in the middle of its picture data, as a download that stopped: its header
// read, its pixels cannot be decoded.
inline QByteArray CutOffPng()
{
  QImage image(200, 150, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      image.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x ^ y) % 256));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.left(bytes.size() / 2);
}

}  // namespace CameraPhotos
