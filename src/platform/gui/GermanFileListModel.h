#pragma once

#include <QIdentityProxyModel>

// The file dialog's list as every window of the program writes: dates and sizes German whatever
// the machine's locale. Qt's file model writes them in the system locale (an English "19 Dec" on
// a machine without a German one), which the program's own German formats do not reach.
class GermanFileListModel : public QIdentityProxyModel
{
  Q_OBJECT

public:
  // The columns of Qt's file model.
  static constexpr int kSizeColumn = 1;
  static constexpr int kTypeColumn = 2;
  static constexpr int kModifiedColumn = 3;

  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override;
};
