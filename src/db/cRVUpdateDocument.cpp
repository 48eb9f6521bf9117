#include "db/cRVUpdateDocument.h"

#include "db/DB.h"
#include "db/cPGDatabase.h"
#include "foundation/NilObjectException.h"
#include "foundation/StringExtensions.h"
#include "foundation/XmlException.h"

#include <QRegularExpression>

namespace {

// The text inside an entry's child element: empty when the element is empty; an entry whose
// child is missing or no element is not the document's form.
QString textOf(const QDomNode& element, const char* what)
{
  if (!element.isElement())
    throw NilObjectException(QStringLiteral("Schema update document: ") + QLatin1String(what) +
                             QStringLiteral(" is missing."));
  const QDomNode child = element.firstChild();
  if (child.isNull())
    return QString();
  if (!child.isText())
    throw NilObjectException(QStringLiteral("Schema update document: ") + QLatin1String(what) +
                             QStringLiteral(" is not text."));
  return child.toText().data();
}

// An entry's SQL run inside a block, where the server refuses every statement that would end or
// begin the transaction (BEGIN, COMMIT, ROLLBACK, SAVEPOINT ...): an entry cannot commit half of
// its work, and the version moves exactly with the DDL. The block's quote is one that the text
// does not hold.
QString insideTheTransaction(const QString& sql)
{
  if (sql.isEmpty())
    return sql;
  const QString literal = StringExtensions::getAsSQLFriendlyString(sql);
  QString tag = QStringLiteral("$relavo_update$");
  for (int n = 1; literal.contains(tag); ++n)
    tag = QStringLiteral("$relavo_update%1$").arg(n);
  return QStringLiteral("DO ") + tag + QStringLiteral("BEGIN EXECUTE ") + literal + QStringLiteral("; END") + tag;
}

}  // namespace

cRVUpdateDocument::cRVUpdateDocument(const QString& xml, int currentVersion)
{
  QString error;
  int line = 0;
  int column = 0;
  if (!mXMLFile.setContent(xml, false, &error, &line, &column))
    throw XmlException(QStringLiteral("Schema update document is not valid XML (line %1, column %2): %3")
                         .arg(line)
                         .arg(column)
                         .arg(error));
  Init(currentVersion);
}

void cRVUpdateDocument::Init(int currentVersion)
{
  mSQLScript = cSQLScript();
  mIsEmpty = true;
  // The root element; an XML declaration before it is no node of the document.
  const QDomNode root = mXMLFile.documentElement();
  // The owner of every object the update makes is the administrators' group, as for the rest of
  // the schema; the administrator's own login stays out of it.
  cSQLScript updates;
  for (QDomNode entry = root.firstChild(); !entry.isNull(); entry = entry.nextSibling()) {
    const int version = VersionNumber(textOf(entry.firstChild(), "the version of an entry"));
    mLastVersion = version;
    if (currentVersion >= version)
      continue;
    mIsEmpty = false;
    updates.Append(insideTheTransaction(textOf(entry.lastChild(), "the SQL of an entry").trimmed()));
  }
  if (mIsEmpty)
    return;
  mSQLScript.Append(QStringLiteral("set local role relavo_admin"));
  mSQLScript.Append(&updates);
  mSQLScript.Append(QStringLiteral("update system set structure_version=") + QString::number(mLastVersion) +
                    QStringLiteral(" where id=1"));
}

bool cRVUpdateDocument::PerformUpdates()
{
  const std::shared_ptr<cPGDatabase> admin = DB::DB_GetAdminConnection();
  try {
    const bool ran = mSQLScript.Execute(admin.get(), true, false);
    admin->disconnect();
    return ran;
  } catch (...) {
    admin->disconnect();
    throw;
  }
}

int cRVUpdateDocument::VersionNumber(const QString& text)
{
  static const QRegularExpression leadingNumber(QStringLiteral("^\\s*([-+]?\\d+)"));
  const QRegularExpressionMatch m = leadingNumber.match(text);
  return m.hasMatch() ? m.captured(1).toInt() : 0;
}
