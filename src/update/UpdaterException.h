#pragma once

#include "foundation/RuntimeException.h"

#include <QStringList>

namespace Updater {

// The exception of the self-update: a message and the names of the operations it passed, the
// raising one first.
class UpdaterException : public RuntimeException
{
public:
  UpdaterException(const QString& message, const QString& operation) : RuntimeException(message), mStack{operation} {}

  QString kind() const override { return QStringLiteral("UpdaterException"); }
  const QStringList& Stack() const { return mStack; }

  static QString kErrorMissingUpdateURL() { return QStringLiteral("The update URL is missing."); }
  static QString kErrorImproperFunction() { return QStringLiteral("This function cannot be used on this platform."); }

private:
  QStringList mStack;
};

}  // namespace Updater
