#include "mail/EmailMessageTD.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace {
const QString kHeaderEnd = QStringLiteral("\r\n\r\n");
const QString kDispositionLine = QStringLiteral("Content-disposition:");
}  // namespace

QString EmailMessageTD::Source() { return Customized() ? mCustomSource : ParentSource(); }

void EmailMessageTD::setSource(const QString& source)
{
  mCustomSource.clear();
  // The delimiter cached for the old text would name parts the new one does not have.
  mBoundary.clear();
  EmailMessage::setSource(source);
}

QString EmailMessageTD::ParentSource() { return EmailMessage::Source(); }

void EmailMessageTD::Customize()
{
  if (!Customized())
    mCustomSource = ParentSource();
}

QString EmailMessageTD::Boundary()
{
  if (mBoundary.isEmpty()) {
    if (!HeaderValue(QStringLiteral("Content-Type")).contains(QStringLiteral("boundary="), Qt::CaseInsensitive))
      ParentSource();
    static const QRegularExpression parameter(QStringLiteral("boundary=\"?([^\";]+)\"?"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = parameter.match(HeaderValue(QStringLiteral("Content-Type")));
    if (match.hasMatch())
      mBoundary = match.captured(1);
  }
  return mBoundary;
}

QStringList EmailMessageTD::HeaderParts()
{
  const QString source = Source();
  const QString boundary = Boundary();
  QStringList sections;
  if (boundary.isEmpty())
    sections << source;
  else
    sections = source.split(QStringLiteral("--") + boundary + QStringLiteral("\r\n"));
  QStringList blocks;
  for (const QString& section : sections) {
    const qsizetype end = section.indexOf(kHeaderEnd);
    blocks << (end < 0 ? QString() : section.left(end + 1));
  }
  return blocks;
}

QString EmailMessageTD::FindHeaderPart(const QString& text)
{
  for (const QString& block : HeaderParts())
    if (block.contains(text))
      return block;
  return QString();
}

bool EmailMessageTD::setContentDisposition(const QString& partName, const QString& disposition)
{
  if (disposition != QLatin1String("attachment") && disposition != QLatin1String("inline"))
    return false;
  Customize();
  const QString block = FindHeaderPart(partName);
  QString oldLine;
  for (const QString& line : block.split(QStringLiteral("\r\n")))
    if (line.startsWith(kDispositionLine)) {
      oldLine = line;
      break;
    }
  oldLine.remove(oldLine.indexOf(u'\r'), oldLine.contains(u'\r') ? 1 : 0);
  oldLine.remove(oldLine.indexOf(u'\n'), oldLine.contains(u'\n') ? 1 : 0);
  if (oldLine.isEmpty())
    return false;
  QString newBlock = block;
  newBlock.replace(newBlock.indexOf(oldLine), oldLine.size(), QStringLiteral("Content-disposition: ") + disposition);
  mCustomSource.replace(mCustomSource.indexOf(block), block.size(), newBlock);
  return true;
}

bool EmailMessageTD::setContentIDs(const QList<QFileInfo>& files)
{
  Customize();
  for (qsizetype number = 0; number < files.size(); ++number) {
    const QString path = files[number].absoluteFilePath();
    const QString cid = QStringLiteral("src=\"cid:") + QStringLiteral("%1").arg(number, 5, 10, QLatin1Char('0'));
    // The editor may write the path percent-encoded; either form is the same picture.
    qsizetype at = -1;
    QString reference;
    for (const QString& candidate :
         {QStringLiteral("src=\"file://") + path,
          QStringLiteral("src=\"") + QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)}) {
      const qsizetype found = mCustomSource.indexOf(candidate);
      if (found >= 0 && (at < 0 || found < at)) {
        at = found;
        reference = candidate;
      }
    }
    if (at < 0)
      return false;
    mCustomSource.replace(at, reference.size(), cid);
  }
  return true;
}

QString EmailMessageTD::CustomizedHTML()
{
  if (!Customized())
    return BodyHTML;
  const qsizetype start = mCustomSource.indexOf(QStringLiteral("<html>"));
  if (start < 0)
    return QString();
  const qsizetype end = mCustomSource.indexOf(QStringLiteral("</html>"), start);
  if (end < 0)
    return mCustomSource.mid(start);
  return mCustomSource.mid(start, end + 7 - start);
}
