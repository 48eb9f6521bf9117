#pragma once

#include <QImage>

class IF_DatabaseField;

// The picture getter of a result field, which needs the graphics system.
namespace DatabaseFieldPictures {

// The picture the bytes of the field's value hold; null when they hold none that can be read.
// A JSON text carries an image file's bytes as characters up to U+00FF, one a byte; a picture
// written as text (XPM, SVG, an ASCII PPM) is read from the text's UTF-8.
QImage PictureValue(const IF_DatabaseField& field);

}  // namespace DatabaseFieldPictures
