#pragma once

#include "model/cModel.h"
#include "ui/windows/detail/winDetail.h"

#include <QApplication>
#include <QString>

// The record's window as the program opens a record (its Show), active and laid out; nullptr for
// a record that is not there or a kind without a window.
inline winDetail* openRecordWindow(const QString& table, qint64 id)
{
  const std::shared_ptr<cModel> record = cModel::NewInstance(table, id, false);
  if (!record)
    return nullptr;
  record->Show();
  auto* window = dynamic_cast<winDetail*>(record->getInputWindow(false));
  if (window) {
    QApplication::setActiveWindow(window);
    QCoreApplication::processEvents();
  }
  return window;
}
