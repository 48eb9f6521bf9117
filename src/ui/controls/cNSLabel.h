#pragma once

#include <QLabel>

// A read-only label with white text on a dark ground, for the floating information panel.
class cNSLabel : public QLabel
{
  Q_OBJECT

public:
  explicit cNSLabel(QWidget* parent = nullptr);
};
