/*
 * Formats an error's message and code as one text and hands it to UIStuff for showing; code 0 gets
 * no special treatment.
 */
#include "foundation/cError.h"

#include "foundation/UIStuff.h"

cError::cError(std::int64_t code, const QString& message) : mErrorCode(code), mErrorMessage(message) {}

QString cError::DisplayText() const
{
  return QStringLiteral("Error\n") + mErrorMessage + QStringLiteral("\nErrorcode: ") + QString::number(mErrorCode);
}

void cError::Display() const { UIStuff::gMessage(DisplayText(), QString(), QStringLiteral("Ok")); }
