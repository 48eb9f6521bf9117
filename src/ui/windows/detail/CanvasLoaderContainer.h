#pragma once

#include "ui/controls/OpenedOnFirstShow.h"

#include <QImage>
#include <QString>
#include <QWidget>

// The busy plate: a dark, translucent plate with round ends and a white text, rendered into a
// picture when the canvas opens and when its text changes; painting only draws that picture.
class CanvasLoaderContainer : public OpenedOnFirstShow<QWidget>
{
  Q_OBJECT

public:
  static QString DefaultText() { return QStringLiteral("Lade Daten..."); }

  explicit CanvasLoaderContainer(QWidget* parent = nullptr);

  // Sets the text and renders the plate anew; does not ask for a repaint.
  void setDisplayString(const QString& text);
  const QString& DisplayString() const { return mDisplayString; }
  // A new picture of the plate at the canvas's size.
  QImage CreatePic() const;
  const QImage& BufferedPicture() const { return mBufferedPicture; }

protected:
  void Event_Open() override;
  void paintEvent(QPaintEvent* event) override;

private:
  QString mDisplayString;
  QImage mBufferedPicture;
};
