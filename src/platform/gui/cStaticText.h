#pragma once

#include <QLabel>

// A label that tells how high it must be to show a text wrapped to its width.
class cStaticText : public QLabel
{
  Q_OBJECT

public:
  explicit cStaticText(QWidget* parent = nullptr);

  // The height in whole pixels (any fraction cut off) that the text needs wrapped to the label's
  // current width in the label's font.
  int getHeightForText(const QString& text) const;
};
