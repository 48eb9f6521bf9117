#include "db/IF_Model.h"

#include "db/IF_CurrentUser.h"
#include "foundation/NilObjectException.h"

#include <QVariant>

bool IF_Model::PermissionToWriteGranted(bool tell)
{
  const std::shared_ptr<IF_CurrentUser> user = IF_CurrentUser::current();
  return user && user->MayUpdateModel(*this, tell);
}

void IF_Model::ChangeProperty(const QString& name, const QVariant&)
{
  throw NilObjectException(QStringLiteral("Der Datensatz hat keine Eigenschaft „%1“.").arg(name));
}
