/*
 * Turns a left click or a key press into opening a record. Both go through Clicked, which asks the
 * window's evClickHandled first and loads the record by its ID only when that did not take the
 * click.
 */
#include "ui/controls/cLinkLabel.h"

#include "model/cModel.h"

#include <QKeyEvent>
#include <QMouseEvent>

cLinkLabel::cLinkLabel(QWidget* parent) : OpenedOnFirstShow<QLabel>(parent)
{
  setTextFormat(Qt::PlainText);
  setFocusPolicy(Qt::TabFocus);
  // The pointing hand over the label only; leaving it gives the arrow back.
  setCursor(Qt::PointingHandCursor);
}

void cLinkLabel::Init(const QString& text, const std::optional<cModelID>& modelID)
{
  setText(text);
  mModelID = modelID;
}

void cLinkLabel::Event_Open()
{
  QPalette blue = palette();
  blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
  setPalette(blue);
  QFont underlined = font();
  underlined.setUnderline(true);
  setFont(underlined);
  emit evOpen();
}

bool cLinkLabel::Clicked()
{
  // A missing callback counts as not handled. The result says only whether the window took the
  // click, so it is false even after a record was shown.
  if (evClickHandled && evClickHandled())
    return true;
  if (!mModelID)
    return false;
  if (const std::shared_ptr<cModel> record = cModel::NewInstance(mModelID, false))
    record->Show(nullptr, false, {});
  return false;
}

void cLinkLabel::mousePressEvent(QMouseEvent* event)
{
  // Other buttons do not reach Clicked; they go to QLabel, as does a left click the window did not
  // take.
  if (event->button() != Qt::LeftButton || Clicked())
    event->accept();
  else
    QLabel::mousePressEvent(event);
}

void cLinkLabel::keyPressEvent(QKeyEvent* event)
{
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
    Clicked();
    event->accept();
    return;
  }
  QLabel::keyPressEvent(event);
}
