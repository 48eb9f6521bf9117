#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// The text helpers that need the graphics system; they live in the GUI library so that the core
// helpers stay free of it.
namespace StringExtensions {

// The picture in the bytes of an image file; a null image when they hold none that can be read.
QImage getAsPictureFromBinaryString(const QByteArray& bytes);

// The width of the text in whole pixels in the given font (the fallback font when there is none
// of that name).
qint64 getWidthInPixel(const QString& text, const QString& fontName, double sizeInPoints, bool bold);

}  // namespace StringExtensions
