#include "settings/NamedStrings.h"

#include "db/PgValue.h"
#include "db/cIDList.h"
#include "db/cModelIDSelection.h"
#include "foundation/ExceptionHelpers.h"
#include "foundation/UIStuff.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kFrameSuffix = QStringLiteral("_LeftTopWidthHeight");
constexpr int kFallbackLeft = 50;
constexpr int kFallbackTop = 100;
// The top edge must leave room for the toolbar and a little more.
constexpr int kTopMarginBelowToolbar = 20;

QStringList splitAtSeparator(const QString& text) { return text.split(NamedStrings::Separator()); }

// A key the file can hold: one that the next read gives back as it was set. Not empty, no TAB
// (which ends the key in the file), no line break of any kind the reader cuts at, and no
// byte-order mark at its start (the reader drops one at the start of the file).
bool isStorableKey(const QString& key)
{
  return !key.isEmpty() && !key.startsWith(QChar(0xFEFF)) && !key.contains(NamedStrings::Separator()) &&
         !key.contains(QChar('\r')) && !key.contains(QChar('\n'));
}

void requireStorableKey(const QString& key)
{
  if (!isStorableKey(key))
    ExceptionHelpers::RaiseException(
      QStringLiteral("NamedStrings.Set: Der Schlüssel \"%1\" kann nicht gespeichert werden.").arg(key));
}

// A value the file can hold: a TAB would split it (refused, the old value stays), a line break
// would split its line (it becomes a blank).
QString storableValue(const QString& key, QString value)
{
  if (value.contains(NamedStrings::Separator()))
    ExceptionHelpers::RaiseException(QStringLiteral("NamedStrings.Set: Separator found in \"%1\" string").arg(key));
  return value.replace(QChar('\r'), QChar(' ')).replace(QChar('\n'), QChar(' '));
}

}  // namespace

NamedStrings::NamedStrings(const QFileInfo& file) { Read(file); }

// Reading and saving --------------------------------------------------------------------------

void NamedStrings::Read(const QFileInfo& file)
{
  Clear();
  mLastFileUsed = file;
  if (file.filePath().isEmpty() || !file.exists())
    return;
  QFile in(file.absoluteFilePath());
  // An unreadable file counts as none; the next save replaces it.
  if (!in.open(QIODevice::ReadOnly))
    return;
  QString text = QString::fromUtf8(in.readAll());
  if (text.startsWith(QChar(0xFEFF)))
    text.remove(0, 1);
  static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
  for (const QString& line : text.split(lineEnd)) {
    const qsizetype tab = line.indexOf(Separator());
    const QString key = tab < 0 ? line : line.left(tab);
    // A key that could not have been saved is no entry of this program.
    if (!isStorableKey(key))
      continue;
    // Through the array setter, so that an empty value removes an earlier line's entry.
    Set(key, tab < 0 ? QStringList() : splitAtSeparator(line.mid(tab + 1)));
  }
}

bool NamedStrings::Save(const QFileInfo& file)
{
  if (!file.filePath().isEmpty())
    mLastFileUsed = file;
  if (mLastFileUsed.filePath().isEmpty())
    return false;
  const QString path = mLastFileUsed.absoluteFilePath();
  QDir().mkpath(mLastFileUsed.absolutePath());
  QByteArray content;
  for (const Entry& entry : mItems)
    content += (entry.key + Separator() + entry.value + QChar('\n')).toUtf8();
  // Written beside the old file and renamed over it only when complete and flushed; readable by
  // the user alone, since it names the server, the port and the login.
  QSaveFile out(path);
  // Unbuffered, so that a short write is seen here and not lost in the final flush.
  if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
      !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || out.write(content) != content.size() ||
      !out.commit()) {
    out.cancelWriting();
    UIStuff::gMessage(QStringLiteral("Can't create the text file \"%1\"").arg(QDir::toNativeSeparators(path)));
    return false;
  }
  return true;
}

// Plain access ----------------------------------------------------------------------------------

QString NamedStrings::Value(const QString& key) const
{
  const auto it = mItems.constFind(key.toLower());
  return it == mItems.constEnd() ? QString() : it->value;
}

QStringList NamedStrings::Keys() const
{
  QStringList keys;
  for (const Entry& entry : mItems)
    keys.append(entry.key);
  return keys;
}

void NamedStrings::store(const QString& key, const QString& value)
{
  requireStorableKey(key);
  if (value.isEmpty())
    Clear(key);
  else
    mItems.insert(key.toLower(), Entry{key, storableValue(key, value)});
}

// Texts -----------------------------------------------------------------------------------------

void NamedStrings::get(const QString& key, QString& value) const
{
  const auto it = mItems.constFind(key.toLower());
  if (it != mItems.constEnd())
    value = it->value;
}

void NamedStrings::Set(const QString& key, const QString& value) { Set(key, QStringList{value}); }

void NamedStrings::get(const QString& key, QStringList& value) const
{
  if (Has(key))
    value = splitAtSeparator(Value(key));
}

void NamedStrings::Set(const QString& key, const QStringList& value)
{
  requireStorableKey(key);
  if (value.isEmpty() || (value.size() == 1 && value.first().isEmpty())) {
    Clear(key);
    return;
  }
  QStringList elements;
  for (const QString& element : value)
    elements.append(storableValue(key, element));
  // Two or more empty elements still make a value (a TAB).
  mItems.insert(key.toLower(), Entry{key, elements.join(Separator())});
}

// Booleans and numbers --------------------------------------------------------------------------

void NamedStrings::get(const QString& key, bool& value) const
{
  const QString text = Value(key);
  if (!text.isEmpty())
    value = text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
}

void NamedStrings::Set(const QString& key, bool value)
{
  if (value)
    store(key, QStringLiteral("true"));
  else
    Clear(key);
}

void NamedStrings::get(const QString& key, qint64& value) const
{
  const QString text = Value(key);
  if (!text.isEmpty())
    value = LeadingInteger(text);
}

void NamedStrings::get(const QString& key, int& value) const
{
  qint64 wide = value;
  get(key, wide);
  value = int(std::clamp<qint64>(wide, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void NamedStrings::get(const QString& key, double& value) const
{
  const QString text = Value(key);
  if (!text.isEmpty())
    value = LeadingDouble(text);
}

void NamedStrings::Set(const QString& key, double value) { store(key, NumberText(value)); }

QString NamedStrings::NumberText(double value)
{
  // Integral values in the range of a 64-bit integer are written as plain digits.
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9.0e15)
    return QString::number(qint64(value));
  return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

double NamedStrings::LeadingDouble(const QString& text)
{
  const QByteArray bytes = text.toLatin1();
  return PgValue::toDouble(bytes.constData(), int(bytes.size()), 0);
}

qint64 NamedStrings::LeadingInteger(const QString& text)
{
  // Read as a number ("2.5e3" is 2500), then cut toward zero; beyond the exact range of a double
  // the digits are read as an integer.
  const double number = LeadingDouble(text);
  if (std::fabs(number) < 9.0e15)
    return qint64(number);
  const QByteArray bytes = text.toLatin1();
  return PgValue::toInteger(bytes.constData(), int(bytes.size()), 0);
}

// Colours ---------------------------------------------------------------------------------------

void NamedStrings::get(const QString& key, Color& value) const
{
  static const QRegularExpression sixHexDigits(QStringLiteral("^[0-9A-Fa-f]{6}$"));
  const QString text = Value(key);
  if (!sixHexDigits.match(text).hasMatch())
    return;
  const uint rgb = text.toUInt(nullptr, 16);
  value = Color{int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF)};
}

void NamedStrings::Set(const QString& key, const Color& value)
{
  const auto hex = [](int part) { return QStringLiteral("%1").arg(part & 0xFF, 2, 16, QChar('0')).toUpper(); };
  store(key, hex(value.red) + hex(value.green) + hex(value.blue));
}

// Arrays ----------------------------------------------------------------------------------------

QList<double> NamedStrings::doubles(const QString& key, bool& present) const
{
  const QString text = Value(key);
  present = !text.isEmpty();
  QList<double> numbers;
  if (present) {
    for (const QString& part : splitAtSeparator(text))
      numbers.append(LeadingDouble(part));
  }
  return numbers;
}

void NamedStrings::get(const QString& key, QList<qint64>& value) const
{
  const QString text = Value(key);
  if (text.isEmpty())
    return;
  value.clear();
  for (const QString& part : splitAtSeparator(text))
    value.append(LeadingInteger(part));
}

void NamedStrings::get(const QString& key, QList<double>& value) const
{
  bool present = false;
  QList<double> numbers = doubles(key, present);
  if (present)
    value = std::move(numbers);
}

void NamedStrings::Set(const QString& key, const QList<double>& value)
{
  QStringList texts;
  for (const double number : value)
    texts.append(NumberText(number));
  Set(key, texts);
}

void NamedStrings::Set(const QString& key, const QList<qint64>& value)
{
  Set(key, QList<double>(value.begin(), value.end()));
}

void NamedStrings::Set(const QString& key, const QList<float>& value)
{
  Set(key, QList<double>(value.begin(), value.end()));
}

// Files and id lists ------------------------------------------------------------------------------

void NamedStrings::get(const QString& key, QFileInfo& value) const
{
  const QString text = Value(key);
  if (text.isEmpty())
    return;
  const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  const QString path = decoded ? QString::fromUtf8(*decoded) : QString();
  value = QDir::isAbsolutePath(path) ? QFileInfo(path) : QFileInfo();
}

void NamedStrings::Set(const QString& key, const QFileInfo& value)
{
  if (value.filePath().isEmpty())
    Clear(key);
  else
    store(key, QString::fromLatin1(value.absoluteFilePath().toUtf8().toBase64()));
}

void NamedStrings::get(const QString& key, cIDList& value) const
{
  const QString text = Value(key);
  if (!text.isEmpty())
    value.InitWithInitString(text);
}

void NamedStrings::Set(const QString& key, const cIDList& value) { SetInitString(key, value.CreateInitString()); }

void NamedStrings::get(const QString& key, cModelIDSelection& value) const
{
  const QString text = Value(key);
  if (!text.isEmpty())
    value.InitWithInitString(text);
}

void NamedStrings::Set(const QString& key, const cModelIDSelection& value)
{
  SetInitString(key, value.CreateInitString());
}

void NamedStrings::SetInitString(const QString& key, const QString& initString)
{
  requireStorableKey(key);
  // The file has no empty values (its reader drops them): an empty selection removes the key,
  // so that the store holds what the next start reads back.
  if (initString.isEmpty()) {
    Clear(key);
    return;
  }
  mItems.insert(key.toLower(), Entry{key, storableValue(key, initString)});
}

// Window frames -----------------------------------------------------------------------------------

QString NamedStrings::WindowPosKey(const QString& className) { return className + kFrameSuffix; }

void NamedStrings::SetWindowPos(const QString& className, const QRect& frame)
{
  Set(WindowPosKey(className), QList<qint64>{frame.left(), frame.top(), frame.width(), frame.height()});
}

QRect NamedStrings::getWindowPos(const WindowFrame& window) const
{
  QList<qint64> v;
  get(WindowPosKey(window.className), v);
  QRect frame = window.frame;
  if (v.size() >= 1) {
    const qint64 left = v[0];
    frame.moveLeft(left < 0 || left > window.available.width() ? kFallbackLeft : int(left));
  }
  if (v.size() >= 2) {
    const qint64 top = v[1];
    const bool offScreen = top < window.toolbarHeight + kTopMarginBelowToolbar || top > window.available.height();
    frame.moveTop(offScreen ? kFallbackTop : int(top));
  }
  if (!window.resizable)
    return frame;
  const auto within = [](qint64 value, int minimum, int maximum) {
    return value >= minimum && value <= maximum ? int(value) : minimum;
  };
  if (v.size() >= 3)
    frame.setWidth(within(v[2], window.minimumSize.width(), window.maximumSize.width()));
  if (v.size() >= 4)
    frame.setHeight(within(v[3], window.minimumSize.height(), window.maximumSize.height()));
  return frame;
}
