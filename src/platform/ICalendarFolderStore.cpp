/*
 * Stores tasks as iCalendar files in sub-folders of one root folder and hands a stored file to the
 * desktop launcher. saveTask looks the task's calendar up in calendars(), builds the text with
 * ICalendarText and writes it under a new unique name; the path it answers in storedAs is what
 * showTask takes. The helpers above the class escape text values, fold lines and phrase the
 * errors.
 */
#include "platform/ICalendarFolderStore.h"

#include "foundation/DesktopLauncher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOwnerFolder = kOwnerOnly | QFileDevice::ExeOwner;

bool makeOwnFolder(const QString& path)
{
  if (!QDir().mkpath(path))
    return false;
  // mkpath also succeeds for a folder that exists, so the permissions are set anew on each call.
  return QFile::setPermissions(path, kOwnerFolder);
}

// A text value: backslash, semicolon and comma escaped, line ends as "\n".
QString escaped(QString text)
{
  // Carriage returns go first, so that CRLF ends up as a single "\n".
  text.remove(QLatin1Char('\r'));
  // The backslash has to be escaped before the other characters, or the backslashes they gain
  // would be doubled: "a;b" becomes "a\;b".
  text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
  text.replace(QLatin1Char(';'), QLatin1String("\\;"));
  text.replace(QLatin1Char(','), QLatin1String("\\,"));
  text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
  return text;
}

// One content line, folded so that no line is longer than 75 bytes, never inside a character.
void appendLine(QByteArray& out, const QString& line)
{
  const QByteArray bytes = line.toUtf8();
  qsizetype start = 0;
  bool first = true;
  while (start < bytes.size()) {
    // A continued line starts with a space that counts towards the 75 bytes, which leaves 74 for
    // text: 100 plain letters give 75, then a space and 25.
    const qsizetype room = first ? 75 : 74;
    qsizetype end = std::min(bytes.size(), start + room);
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back to the
    // character's first byte. An "ä" at bytes 74 and 75 goes to the next line as a whole, and this
    // one ends after 74 bytes.
    while (end < bytes.size() && end > start && (uchar(bytes.at(end)) & 0xC0) == 0x80)
      --end;
    if (!first)
      out += ' ';
    out += bytes.mid(start, end - start);
    out += "\r\n";
    start = end;
    first = false;
  }
  if (bytes.isEmpty())
    out += "\r\n";
}

QString utc(const QDateTime& moment) { return moment.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")); }

CalendarStore::Error writeError(const QString& reason, const QString& folder)
{
  return {QStringLiteral("Die Aufgabe konnte nicht gespeichert werden."), reason,
          QStringLiteral("Bitte prüfen Sie, ob der Ordner \"%1\" beschrieben werden darf.").arg(folder)};
}

}  // namespace

ICalendarFolderStore::ICalendarFolderStore(QString root) : mRoot(std::move(root)) {}

QString ICalendarFolderStore::DefaultRoot()
{
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
    .filePath(QStringLiteral("relavo/calendars"));
}

std::vector<CalendarStore::Calendar> ICalendarFolderStore::calendars()
{
  QDir root(mRoot);
  // When the folder cannot be made, the list answered below is empty.
  if (!root.exists() || root.entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty())
    makeOwnFolder(root.filePath(kDefaultCalendar));
  std::vector<Calendar> found;
  const QFileInfoList folders = root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  for (const QFileInfo& folder : folders)
    found.push_back({folder.fileName(), folder.fileName(), folder.isWritable()});
  return found;
}

QByteArray ICalendarFolderStore::ICalendarText(const Task& task, const QString& uid, const QDateTime& stamp)
{
  QByteArray out;
  const auto line = [&out](const QString& text) { appendLine(out, text); };
  line(QStringLiteral("BEGIN:VCALENDAR"));
  line(QStringLiteral("VERSION:2.0"));
  line(QStringLiteral("PRODID:-//Relavo//Aufgaben//DE"));
  line(QStringLiteral("BEGIN:VTODO"));
  line(QStringLiteral("UID:") + uid);
  line(QStringLiteral("DTSTAMP:") + utc(stamp));
  line(QStringLiteral("SUMMARY:") + escaped(task.title));
  if (!task.notes.isEmpty())
    line(QStringLiteral("DESCRIPTION:") + escaped(task.notes));
  line(QStringLiteral("PRIORITY:%1").arg(task.priority));
  // An invalid date means a task without a due day, and the line is left out.
  if (task.dueDate.isValid())
    line(QStringLiteral("DUE;VALUE=DATE:") + task.dueDate.toString(QStringLiteral("yyyyMMdd")));
  line(task.isCompleted ? QStringLiteral("STATUS:COMPLETED") : QStringLiteral("STATUS:NEEDS-ACTION"));
  for (const Alarm& alarm : task.alarms) {
    line(QStringLiteral("BEGIN:VALARM"));
    line(QStringLiteral("ACTION:") + alarm.action);
    line(QStringLiteral("TRIGGER;VALUE=DATE-TIME:") + utc(alarm.absoluteTrigger));
    // A task title serves as the alarm's text, for mail alarms also as the subject.
    line(QStringLiteral("DESCRIPTION:") + escaped(task.title));
    if (alarm.action == QLatin1String("EMAIL")) {
      line(QStringLiteral("SUMMARY:") + escaped(task.title));
      if (!alarm.emailAddress.isEmpty())
        line(QStringLiteral("ATTENDEE:mailto:") + alarm.emailAddress);
    }
    line(QStringLiteral("END:VALARM"));
  }
  line(QStringLiteral("END:VTODO"));
  line(QStringLiteral("END:VCALENDAR"));
  return out;
}

bool ICalendarFolderStore::saveTask(const Task& task, Error& error, QString& storedAs)
{
  // Only a calendar of the list names a folder: no text of the task becomes a path.
  const std::vector<Calendar> known = calendars();
  const auto calendar =
    std::find_if(known.begin(), known.end(), [&task](const Calendar& c) { return c.id == task.calendarId; });
  // A missing and a write-protected calendar end in the same message.
  if (calendar == known.end() || !calendar->isEditable) {
    error = {QStringLiteral("Die Aufgabe konnte nicht gespeichert werden."),
             QStringLiteral("Den Kalender \"%1\" gibt es nicht oder er ist schreibgeschützt.").arg(task.calendarId),
             QString()};
    return false;
  }
  const QString folder = QDir(mRoot).filePath(calendar->id);
  if (!makeOwnFolder(folder)) {
    error = writeError(QStringLiteral("Der Ordner lässt sich nicht anlegen."), folder);
    return false;
  }
  const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
  const QString path = QDir(folder).filePath(uid + QStringLiteral(".ics"));
  // The text goes to a temporary file that commit() renames, so a calendar program never reads
  // half a task; returning early drops the temporary file.
  QSaveFile file(path);
  // The permissions are set before the text is written.
  if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(kOwnerOnly)) {
    error = writeError(file.errorString(), folder);
    return false;
  }
  // A failed write is remembered by the file and makes commit() fail, so the result needs no test
  // here.
  file.write(ICalendarText(task, uid + QStringLiteral("@relavo"), QDateTime::currentDateTimeUtc()));
  if (!file.commit()) {
    error = writeError(file.errorString(), folder);
    return false;
  }
  // Set on success alone; after an error the caller's text is unchanged.
  storedAs = path;
  return true;
}

bool ICalendarFolderStore::showTask(const QString& storedAs)
{
  return DesktopLauncher::current()->openDocument(storedAs);
}
