#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

// A person's photo as it is stored, wherever it comes from (a file the person window is given, a
// card the vCard import reads): a picture from outside within bounds, refused before it is decoded
// when beyond them, turned upright and scaled to the photo well.
namespace PersonPhoto {

constexpr qint64 kMaxBytes = 20 * 1024 * 1024;
constexpr int kMaxSide = 10000;

// "Die Datei ist zu groß für ein Foto (höchstens 20 MB und 10000 × 10000 Pixel)."
QString TooLargeMessage();

// The size a picture of that size is stored at: the image well's width less its frame, a tall
// picture bounded by twice that height. Empty for an empty picture.
QSize StoredSize(QSize picture);

struct Photo
{
  enum class Outcome {
    Stored,
    TooLarge,    // more bytes or pixels than the bounds
    Unreadable,  // no picture a reader knows
    Damaged,     // a picture's header, but pixels that cannot be decoded
  };
  Outcome outcome = Outcome::Unreadable;
  // The photo as it is stored: a PNG of StoredSize.
  QByteArray png;
};

// Why a picture is not taken, as the vCard import says it after "Foto nicht übernommen: "; empty
// for a stored one.
QString Reason(Photo::Outcome outcome);
// What the person window tells when the picture in the file of that name is not taken; empty for
// a stored one.
QString FileMessage(Photo::Outcome outcome, const QString& fileName);

// The picture's bytes (a JPEG, a PNG, ...) bounded, turned and scaled. Raises
// PluginLoader::PluginMissingException when the plugin that reads pictures is missing.
Photo FromBytes(const QByteArray& picture);

}  // namespace PersonPhoto
