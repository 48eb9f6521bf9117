// The calendar folder: calendars as folders, one task a file of its own readable by an
// independent iCalendar reader, files for the owner only, refusals that name the cause.
#include "ICalendarReadBack.h"
#include "QStringPrinting.h"
#include "platform/ICalendarFolderStore.h"
#include "platform/RecordingDesktopLauncher.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

namespace {

// Reminders name the people one deals with: nobody else of the machine reads them.
constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                             QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// Builds the same task for both tests; only the calendar id varies, and it goes in unchecked so
// that a test can also pass an id the store must refuse.
CalendarStore::Task task(const QString& calendar)
{
  CalendarStore::Task t;
  t.calendarId = calendar;
  // Comma and semicolon separate values in iCalendar text, so the title reads back whole only if
  // they are escaped.
  t.title = QStringLiteral("Reminder Müller-Lüdenscheidt, Björn (Fachpresse; Technik)");
  // Adds a line break and a backslash to the characters that need escaping. The 60 umlauts take
  // 120 bytes in UTF-8, so this text cannot fit on one line and has to be folded without damaging
  // a two-byte character.
  t.notes = QStringLiteral("erstellt aus RV am 18.12.2026\nzweite Zeile mit \\ und , und ;") + QString(60, QChar(u'ä'));
  t.dueDate = QDate(2026, 12, 19);
  t.alarms.push_back({QStringLiteral("EMAIL"), QStringLiteral("demo@relavo.example.org"),
                      QDateTime(QDate(2026, 12, 19), QTime(14, 35))});
  return t;
}

}  // namespace

TEST(ICalendarFolderStoreTest, ATaskIsOneFileThatACalendarReaderReadsBack)
{
  QTemporaryDir root;
  ICalendarFolderStore store(root.filePath("calendars"));
  // An empty folder gets the one calendar of the program.
  const std::vector<CalendarStore::Calendar> calendars = store.calendars();
  // Stops the test here on a wrong count, because the next lines read element 0.
  ASSERT_EQ(calendars.size(), 1u);
  EXPECT_EQ(calendars[0].title, "Relavo");
  EXPECT_TRUE(calendars[0].isEditable);
  // Masking with kOthers leaves just the group and other bits; comparing with an empty set demands
  // that none of them is set, whatever the owner's bits are.
  EXPECT_EQ(QFile::permissions(root.filePath("calendars/Relavo")) & kOthers, QFileDevice::Permissions());

  CalendarStore::Error error;
  QString stored;
  ASSERT_TRUE(store.saveTask(task("Relavo"), error, stored)) << error.localizedFailureReason.toStdString();
  EXPECT_TRUE(stored.startsWith(root.filePath("calendars/Relavo/")));
  EXPECT_EQ(QFile::permissions(stored) & kOthers, QFileDevice::Permissions());
  EXPECT_TRUE(QFile::permissions(stored) & QFileDevice::ReadOwner);
  const QJsonObject read = readICalendarTask(stored);
  EXPECT_EQ(read["todos"].toInt(), 1);
  EXPECT_EQ(read["summary"].toString(), task("Relavo").title);
  EXPECT_EQ(read["description"].toString(), task("Relavo").notes);
  // task() sets neither priority nor status, so this 5 and the NEEDS-ACTION below are not taken
  // from the test's input.
  EXPECT_EQ(read["priority"].toInt(), 5);
  EXPECT_EQ(read["due"].toString(), "2026-12-19");
  EXPECT_EQ(read["status"].toString(), "NEEDS-ACTION");
  const QJsonArray alarms = read["alarms"].toArray();
  ASSERT_EQ(alarms.size(), 1);
  EXPECT_EQ(alarms[0]["action"].toString(), "EMAIL");
  // The alarm was given the bare address; in the file an attendee is a URI, hence the mailto:
  // prefix.
  EXPECT_EQ(alarms[0]["attendee"].toString(), "mailto:demo@relavo.example.org");
  // QDateTime compares points in time, so a trigger written in UTC equals the local 14:35.
  EXPECT_EQ(QDateTime::fromString(alarms[0]["trigger"].toString(), Qt::ISODate),
            QDateTime(QDate(2026, 12, 19), QTime(14, 35)));
  // No line of the file is longer than the standard allows.
  QFile file(stored);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Splitting at the line feed leaves the carriage return on each line: 75 bytes of content plus
  // that one make 76. QByteArray counts bytes, not characters.
  for (const QByteArray& line : file.readAll().split('\n'))
    EXPECT_LE(line.size(), 76) << line.toStdString();

  // A second task is a second file; showing one hands its file to the desktop.
  QString second;
  ASSERT_TRUE(store.saveTask(task("Relavo"), error, second));
  // Both tasks have identical content, so a file name derived from the content alone would
  // overwrite the first.
  EXPECT_NE(second, stored);
  EXPECT_EQ(QDir(root.filePath("calendars/Relavo")).entryList(QDir::Files).size(), 2);
  auto launcher = std::make_shared<RecordingDesktopLauncher>();
  ScopedDesktopLauncher installed(launcher);
  EXPECT_TRUE(store.showTask(second));
  ASSERT_EQ(launcher->calls.size(), 1);
  EXPECT_EQ(launcher->calls[0].second, second);
}

TEST(ICalendarFolderStoreTest, OnlyAListedCalendarIsWrittenTo)
{
  QTemporaryDir root;
  QDir(root.path()).mkpath("Arbeit");
  QDir(root.path()).mkpath("Privat");
  ICalendarFolderStore store(root.path());
  const std::vector<CalendarStore::Calendar> calendars = store.calendars();
  ASSERT_EQ(calendars.size(), 2u);
  EXPECT_EQ(calendars[0].title, "Arbeit");
  EXPECT_EQ(calendars[1].title, "Privat");
  // One id that climbs out of the root, one without a folder, and an empty one, which joined to
  // the root would name the root itself.
  for (const QString& bad : {QStringLiteral("../Arbeit"), QStringLiteral("Fehlt"), QString()}) {
    SCOPED_TRACE(bad.toStdString());
    CalendarStore::Error error;
    QString stored;
    EXPECT_FALSE(store.saveTask(task(bad), error, stored));
    EXPECT_EQ(error.localizedDescription, "Die Aufgabe konnte nicht gespeichert werden.");
    EXPECT_TRUE(stored.isEmpty());
  }
  // Looks in the root as well, where a task with the empty id would have landed.
  EXPECT_TRUE(QDir(root.path()).entryList(QDir::Files).isEmpty());
  EXPECT_TRUE(QDir(root.filePath("Arbeit")).entryList(QDir::Files).isEmpty());
}
