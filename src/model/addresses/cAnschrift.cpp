#include "cAnschrift.h"

#include "cHouseAddressNULL.h"
#include "foundation/StringExtensions.h"

namespace {
const QString kIncompleteMark = QStringLiteral("unvollständig");
}

void cAnschrift::InitWithAdresse(std::shared_ptr<const cAdresse> address)
{
  mAdresse = address ? std::move(address) : std::make_shared<cHouseAddressNULL>();
}

bool cAnschrift::IsComplete() const
{
  const QString text = stringValue();
  if (text.isEmpty() || StringExtensions::EndsWith(text, kIncompleteMark))
    return false;
  if (mAdresse && mAdresse->IsComplete())
    return true;
  return !evIsInComplete();
}

QString cAnschrift::getAsUserFriendlyString() const
{
  return IsComplete() ? stringValue() : QStringLiteral("Anschrift ist unvollständig");
}
