/*
 * Keeps the items in a cArray held through a shared pointer and converts them from and to a joined
 * text. Searching and removal are left to that array, so its case-insensitive comparison applies
 * here too. Init and Reset swap the array object, whereas the other changes act on the one in
 * place and reach whoever shares it.
 */
#include "cDelimitedString.h"

#include "StringExtensions.h"

cDelimitedString::cDelimitedString(const QString& text, const QString& delimiter, bool allowDuplicates,
                                   bool allowEmptyStrings)
  : mArray(std::make_shared<cArray>()), mDelimiter(delimiter), mAllowDuplicates(allowDuplicates),
    mAllowEmptyStrings(allowEmptyStrings)
{
  if (text.isEmpty())
    return;
  // Splitting at an empty delimiter would cut between the characters. A delimiter made of letters
  // splits in either case.
  if (delimiter.isEmpty())
    mArray->Append(text);
  else
    mArray->Values() = text.split(delimiter, Qt::KeepEmptyParts, Qt::CaseInsensitive);
}

cDelimitedString::cDelimitedString(const cArray& array, const QString& delimiter, bool allowDuplicates,
                                   bool allowEmptyStrings)
  : mArray(std::make_shared<cArray>(array.Clone())), mDelimiter(delimiter), mAllowDuplicates(allowDuplicates),
    mAllowEmptyStrings(allowEmptyStrings)
{}

QString cDelimitedString::stringValue() const
{
  QString joined = mArray->Join(mDelimiter);
  // The items "", "a" with ";" join to ";a" and come out as "a", so a leading empty item does not
  // survive a round trip through the text.
  if (!mDelimiter.isEmpty() && StringExtensions::BeginsWith(joined, mDelimiter))
    joined = StringExtensions::TrimNCharsFromStart(joined, mDelimiter.size());
  return joined;
}

void cDelimitedString::Reset() { mArray = std::make_shared<cArray>(); }

void cDelimitedString::Append(const QString& text)
{
  // An empty text needs to pass both checks: with empty texts allowed but duplicates not, only the
  // first is added.
  if (!mAllowDuplicates && IsInList(text))
    return;
  if (text.isEmpty() && !mAllowEmptyStrings)
    return;
  mArray->Append(text);
}

void cDelimitedString::Clone(cDelimitedString& target) const { target.Init(std::make_shared<cArray>(mArray->Clone())); }

void cDelimitedString::Init(std::shared_ptr<cArray> array)
{
  mArray = array ? std::move(array) : std::make_shared<cArray>();
}

int cDelimitedString::Operator_Compare(const cDelimitedString* other) const
{
  // Items are then looked up by value, so lists in a different order can still give 0.
  if (!other || mDelimiter.compare(other->mDelimiter, Qt::CaseInsensitive) != 0 || Count() != other->Count())
    return 1;
  for (const QString& item : other->mArray->Values())
    if (!IsInList(item))
      return 1;
  return 0;
}

bool cDelimitedString::HasAtLeastOneItemInCommonWith(const cDelimitedString* other) const
{
  if (!other)
    return false;
  for (const QString& item : mArray->Values())
    if (other->IsInList(item))
      return true;
  return false;
}

QString cDelimitedString::getItemsQuoted() const
{
  QString out;
  for (const QString& item : mArray->Values())
    out += QLatin1Char('\'') + item + QStringLiteral("',");
  // Drops the comma after the last item; on an empty list there is nothing to chop.
  out.chop(1);
  return out;
}
