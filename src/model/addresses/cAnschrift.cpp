/*
 * Judges an address block by its finished text first and by its address object second, so a block
 * without postal lines is incomplete whatever its address says.
 */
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

bool cAnschrift::LacksPostalAddress() const
{
  const QString text = stringValue();
  return text.isEmpty() || StringExtensions::EndsWith(text, kIncompleteMark);
}

bool cAnschrift::IsComplete() const
{
  if (LacksPostalAddress())
    return false;
  // A free-text block is given no address, so mAdresse can be null here and its own line count
  // decides below.
  if (mAdresse && mAdresse->IsComplete())
    return true;
  return !evIsInComplete();
}

QString cAnschrift::getAsUserFriendlyString() const
{
  return IsComplete() ? stringValue() : QStringLiteral("Anschrift ist unvollständig");
}
