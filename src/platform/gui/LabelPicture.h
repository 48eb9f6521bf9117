#pragma once

#include <QIcon>
#include <QObject>
#include <QSize>

class QLabel;

// Shows an icon in a label, which can only show a pixmap: the pixmap is made for the label's
// device-pixel ratio when the label shows, and made again when its window moves to a screen of
// another ratio, so that the picture stays sharp on either screen. Belongs to the label.
class LabelPicture : public QObject
{
  Q_OBJECT

public:
  static void Show(QLabel& label, const QIcon& icon, QSize size);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  LabelPicture(QLabel& label, const QIcon& icon, QSize size);
  void refresh();

  QLabel& mLabel;
  QIcon mIcon;
  QSize mSize;
};
