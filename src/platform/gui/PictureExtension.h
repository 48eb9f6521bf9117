#pragma once

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QString>

// Pictures: their stored form, the desktop's icon for a file-name extension, a picture from a
// web address, and a picture from the bytes of an image file.
namespace PictureExtension {

// Give up on a download when no data arrived for this long (or the connection takes this long).
constexpr int kDownloadStalledSeconds = 30;
// A picture larger than this is refused instead of being held in memory.
constexpr qint64 kMaximumDownloadBytes = 64 * 1024 * 1024;

// The picture as PNG bytes, which getFromBinaryString reads back; empty for a null picture.
QByteArray stringValue(const QImage& picture);
// The icon the desktop shows for files with the extension (given without its point), size
// pixels wide; no file is made for it.
QPixmap getIconForExtension(const QString& extension, int size);
// Downloads the address (http or https only) and decodes what arrives. When the transfer fails
// or yields no picture, the user is told so with libcurl's result code. The transfer runs in a
// worker; the caller waits, with the window painting but taking no input.
QImage getFromURL(const QString& url, int stalledSeconds = kDownloadStalledSeconds);
// The picture in the bytes of an image file of any format Qt reads; null for empty or unreadable
// bytes.
QImage getFromBinaryString(const QByteArray& data);

}  // namespace PictureExtension
