/*
 * Writes the display text of the modified and size columns in German and leaves other roles and
 * columns to the base proxy.
 */
#include "platform/gui/GermanFileListModel.h"

#include <QFileSystemModel>
#include <QLocale>

QVariant GermanFileListModel::data(const QModelIndex& index, int role) const
{
  // Null when the source is no QFileSystemModel; the base class then answers.
  const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
  if (role != Qt::DisplayRole || !files || !index.isValid())
    return QIdentityProxyModel::data(index, role);
  // The file model understands only its own indexes, not the proxy's.
  const QModelIndex source = mapToSource(index);
  const QLocale german(QLocale::German, QLocale::Germany);
  switch (index.column()) {
  case kModifiedColumn:
    return german.toString(files->lastModified(source), QStringLiteral("dd.MM.yyyy HH:mm"));
  case kSizeColumn:
    // A folder shows no size, as in Qt's own list.
    return files->isDir(source) ? QString() : german.formattedDataSize(files->size(source));
  default:
    return QIdentityProxyModel::data(index, role);
  }
}
