#pragma once

#include "db/cModelID.h"
#include "ui/controls/OpenedOnFirstShow.h"

#include <QLabel>

#include <functional>
#include <optional>

// A label that looks like a link (blue, underlined) and opens a record in its detail window when
// clicked, or when Return or Space is pressed while it has the focus.
class cLinkLabel : public OpenedOnFirstShow<QLabel>
{
  Q_OBJECT

public:
  explicit cLinkLabel(QWidget* parent = nullptr);

  // The text and the record a click opens; none opens nothing.
  void Init(const QString& text, const std::optional<cModelID>& modelID);
  const std::optional<cModelID>& ModelID() const { return mModelID; }

  // The window's answer whether it dealt with a click itself: true opens nothing.
  std::function<bool()> evClickHandled;

signals:
  void evOpen();

protected:
  void Event_Open() override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  // True when the window took the click.
  bool Clicked();

  std::optional<cModelID> mModelID;
};
