#include "FileReadBack.h"
#include "SettingsTestSupport.h"

#include "db/cIDList.h"
#include "db/cModelIDSelection.h"
#include "foundation/RuntimeException.h"
#include "settings/NamedStrings.h"
#include "settings/gui/WindowPosition.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QWidget>

#include <sys/resource.h>
#include <csignal>

namespace {

using Store = NamedStrings;

// The permission bits of owner, group and others; Qt's "user" bits repeat the owner's here.
const QFile::Permissions kOwnerGroupOther = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                            QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                                            QFile::ExeOther;

void writeFile(const QString& path, const QByteArray& bytes)
{
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// The file as Python reads it: one entry per line, split at the first TAB.
QString pythonEntries(const QString& path)
{
  QProcess python;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("PYTHONIOENCODING"), QStringLiteral("utf-8"));
  python.setProcessEnvironment(env);
  python.start(QStringLiteral("python3"), {QStringLiteral("-c"),
                                           QStringLiteral("import sys\n"
                                                          "data = open(sys.argv[1], 'rb').read().decode('utf-8')\n"
                                                          "assert data.endswith('\\n')\n"
                                                          "for line in data.split('\\n')[:-1]:\n"
                                                          "    key, value = line.split('\\t', 1)\n"
                                                          "    print(repr(key), repr(value))\n"),
                                           path});
  python.waitForFinished();
  EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  return QString::fromUtf8(python.readAllStandardOutput());
}

}  // namespace

using NamedStringsTest = PrefsTest;

// Texts with umlauts, several elements and line breaks survive a save and a reload; the file is
// UTF-8 with one "key TAB value" line per entry, as an independent reader sees it.
TEST_F(NamedStringsTest, ValuesSurviveSaveAndReload)
{
  const QString path = mConfig.filePath("Relavo Preferences");
  {
    Store prefs;
    prefs.Set("server_ip", "db.example.org");
    prefs.Set("username", "Jürgen Öztürk 😀");
    prefs.Set("Spalten", QStringList{"Name", "", "Straße"});
    prefs.Set("PrinterSetup", "eins\r\nzwei\nvier");
    prefs.Set("leer", QStringList{"", ""});
    EXPECT_TRUE(prefs.Save(QFileInfo(path)));
  }
  Store reread{QFileInfo(path)};
  EXPECT_EQ(reread.Value("SERVER_IP"), "db.example.org");
  EXPECT_EQ(reread.Value("username"), "Jürgen Öztürk 😀");
  QStringList columns;
  reread.get("spalten", columns);
  EXPECT_EQ(columns, (QStringList{"Name", "", "Straße"}));
  // Line breaks would split the entry's line: each becomes a blank.
  EXPECT_EQ(reread.Value("PrinterSetup"), "eins  zwei vier");
  EXPECT_EQ(reread.Value("leer"), "\t");
  EXPECT_EQ(reread.Keys().size(), 5);

  const QString entries = pythonEntries(path);
  EXPECT_TRUE(entries.contains("'Spalten' 'Name\\t\\tStraße'")) << entries.toStdString();
  EXPECT_TRUE(entries.contains("'username' 'Jürgen Öztürk 😀'")) << entries.toStdString();
  EXPECT_EQ(entries.count('\n'), 5);
}

// Lines end with CR, LF or CR LF alike; lines without a key or without a TAB make no entry; a
// later line replaces an earlier one of the same key in any letter case, and an empty value
// removes it.
TEST_F(NamedStringsTest, ReadingLines)
{
  struct Case
  {
    const char* name;
    QByteArray bytes;
  };
  const Case cases[] = {
    {"LF", "a\t1\nB\tx\t\ty\nohne Tab\n\n\tverwaist\nc\t3\nC\t4\nweg\t5\nWEG\t\n"},
    {"CR", "a\t1\rB\tx\t\ty\rohne Tab\r\r\tverwaist\rc\t3\rC\t4\rweg\t5\rWEG\t\r"},
    {"CRLF", "a\t1\r\nB\tx\t\ty\r\nohne Tab\r\n\r\n\tverwaist\r\nc\t3\r\nC\t4\r\nweg\t5\r\nWEG\t\r\n"},
    {"BOM, no final line end",
     "\xEF\xBB\xBF"
     "a\t1\nB\tx\t\ty\nohne Tab\n\tverwaist\nc\t3\nC\t4\nweg\t5\nWEG\t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = mConfig.filePath(QString::fromLatin1(c.name));
    writeFile(path, c.bytes);
    Store prefs{QFileInfo(path)};
    EXPECT_EQ(prefs.Value("a"), "1");
    EXPECT_EQ(prefs.Value("b"), "x\t\ty");
    EXPECT_EQ(prefs.Value("c"), "4");
    EXPECT_FALSE(prefs.Has("weg"));
    EXPECT_EQ(prefs.Keys(), (QStringList{"a", "B", "C"}));
  }
}

// What the setters refuse or turn into something else.
TEST_F(NamedStringsTest, SetterRules)
{
  Store prefs;
  prefs.Set("Ziel", "alt");
  try {
    prefs.Set("Ziel", "mit\tTab");
    FAIL() << "a TAB in a value was taken";
  } catch (const RuntimeException& e) {
    EXPECT_EQ(e.message(), "NamedStrings.Set: Separator found in \"Ziel\" string");
  }
  EXPECT_THROW(prefs.Set("Ziel", QStringList{"a", "b\tc"}), RuntimeException);
  EXPECT_EQ(prefs.Value("Ziel"), "alt");

  prefs.Set("Ziel", "");
  EXPECT_FALSE(prefs.Has("Ziel"));

  bool flag = true;
  prefs.Set("Schalter", false);
  prefs.get("Schalter", flag);
  EXPECT_TRUE(flag) << "false removes the key, so the default comes back";
  prefs.Set("Schalter", true);
  EXPECT_EQ(prefs.Value("Schalter"), "true");
  flag = false;
  prefs.get("Schalter", flag);
  EXPECT_TRUE(flag);
}

// A key the file could not give back is refused by every setter: an empty one, one with a TAB or
// a line break (which would cut it in the file), one that starts with a byte-order mark (which
// the reader drops at the start of the file). A value's line breaks become blanks, also in the
// raw init strings, so that after a save and a reload every key and value is as it was set.
TEST_F(NamedStringsTest, WhatTheFileCannotHoldIsRefusedOrEscaped)
{
  Store prefs;
  for (const QString& key :
       {QString(), QString("a\tb"), QString("a\nb"), QString("a\rb"), QString(QChar(0xFEFF)) + "Schlüssel"}) {
    SCOPED_TRACE(key.toStdString());
    EXPECT_THROW(prefs.Set(key, "Wert"), RuntimeException);
    EXPECT_THROW(prefs.Set(key, true), RuntimeException);
    EXPECT_THROW(prefs.Set(key, 2.5), RuntimeException);
    EXPECT_THROW(prefs.SetInitString(key, "personen;1"), RuntimeException);
  }
  EXPECT_TRUE(prefs.Keys().isEmpty());

  prefs.SetInitString("Auswahl", "personen;1,2\r\ncompanies;3\n");
  EXPECT_THROW(prefs.SetInitString("Auswahl2", "personen;1\t2"), RuntimeException);
  prefs.Set("nach\u00A0Leerzeichen", "ein\u2028Wert");
  const QString path = mConfig.filePath("Relavo Preferences");
  ASSERT_TRUE(prefs.Save(QFileInfo(path)));
  const Store reread{QFileInfo(path)};
  EXPECT_EQ(reread.Keys(), prefs.Keys());
  for (const QString& key : prefs.Keys())
    EXPECT_EQ(reread.Value(key), prefs.Value(key)) << key.toStdString();
  EXPECT_EQ(reread.Value("Auswahl"), "personen;1,2  companies;3 ");
}

// The file names the server, its port and the login: it is the user's alone, also when an older
// one was readable by others.
TEST_F(NamedStringsTest, TheFileIsReadableByTheUserAlone)
{
  const QString path = mConfig.filePath("Relavo Preferences");
  writeFile(path, "server_ip\tdb.example.org\n");
  ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
  Store prefs{QFileInfo(path)};
  prefs.Set("username", "Jürgen");
  ASSERT_TRUE(prefs.Save());
  EXPECT_EQ(QFile::permissions(path) & kOwnerGroupOther, QFile::ReadOwner | QFile::WriteOwner);
  ASSERT_TRUE(QFile::remove(path));
  ASSERT_TRUE(prefs.Save());
  EXPECT_EQ(QFile::permissions(path) & kOwnerGroupOther, QFile::ReadOwner | QFile::WriteOwner);
}

// Typed reading of stored texts, by the rules of the file format.
TEST_F(NamedStringsTest, TypedGetters)
{
  struct Case
  {
    const char* text;
    qint64 integer;
    double number;
  };
  const Case cases[] = {
    {"12abc", 12, 12}, {"abc", 0, 0}, {"-7.9", -7, -7.9}, {" 5", 5, 5}, {"2.5e3", 2500, 2500},
  };
  Store prefs;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    prefs.Set("Zahl", QString::fromLatin1(c.text));
    qint64 integer = 99;
    double number = 99;
    prefs.get("Zahl", integer);
    prefs.get("Zahl", number);
    EXPECT_EQ(integer, c.integer);
    EXPECT_DOUBLE_EQ(number, c.number);
  }
  qint64 untouched = 42;
  prefs.get("fehlt", untouched);
  EXPECT_EQ(untouched, 42);

  prefs.Set("Breite", 120.0);
  EXPECT_EQ(prefs.Value("Breite"), "120");
  prefs.Set("Breite", -8.0);
  EXPECT_EQ(prefs.Value("Breite"), "-8");
  prefs.Set("Breite", 0.1);
  double back = 0;
  prefs.get("Breite", back);
  EXPECT_EQ(back, 0.1);

  prefs.Set("Reihe", QList<qint64>{3, -4, 500});
  EXPECT_EQ(prefs.Value("Reihe"), "3\t-4\t500");
  QList<double> doubles;
  prefs.get("Reihe", doubles);
  EXPECT_EQ(doubles, (QList<double>{3, -4, 500}));
  prefs.Set("Reihe", QList<float>{1.5f, 2});
  QList<qint64> integers{9, 9, 9};
  prefs.get("Reihe", integers);
  EXPECT_EQ(integers, (QList<qint64>{1, 2}));
}

TEST_F(NamedStringsTest, Colours)
{
  Store prefs;
  const Store::Color unchanged{1, 2, 3};
  struct Case
  {
    const char* text;
    Store::Color expected;
  };
  const Case cases[] = {
    {"00ff80", {0, 255, 128}}, {"00FF80", {0, 255, 128}}, {"0ff80", unchanged},
    {"00ffg0", unchanged},     {"00ff801", unchanged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    prefs.Set("Farbe", QString::fromLatin1(c.text));
    Store::Color colour = unchanged;
    prefs.get("Farbe", colour);
    EXPECT_EQ(colour, c.expected);
  }
  prefs.Set("Farbe", Store::Color{0, 255, 128});
  EXPECT_EQ(prefs.Value("Farbe"), "00FF80");
}

// Files and id lists keep their own text forms.
TEST_F(NamedStringsTest, FilesAndIdLists)
{
  Store prefs;
  const QFileInfo file(QDir(mConfig.path()).filePath("Ordner mit Ümlaut/brief.docx"));
  prefs.Set("Datei", file);
  EXPECT_FALSE(prefs.Value("Datei").contains('/'));
  QFileInfo back;
  prefs.get("Datei", back);
  EXPECT_EQ(back.absoluteFilePath(), file.absoluteFilePath());
  prefs.Set("Datei", "kein base64 !");
  prefs.get("Datei", back);
  EXPECT_TRUE(back.filePath().isEmpty());
  prefs.Set("Datei", QFileInfo());
  EXPECT_FALSE(prefs.Has("Datei"));

  cIDList ids(cTable("personen"));
  for (const qint64 id : {12, 15, 3})
    ids.Append(cID::NewInstance(id));
  prefs.Set("Auswahl", ids);
  EXPECT_EQ(prefs.Value("Auswahl"), "personen;12,15,3");
  cIDList loaded;
  prefs.get("Auswahl", loaded);
  EXPECT_EQ(loaded.CreateInitString(), "personen;12,15,3");

  // A selection of several tables; an empty one removes its key, as the file keeps no empty
  // value, and reading the missing key leaves the caller's selection as it was.
  const cModelIDSelection selection(QStringLiteral("personen;12,15#companies;3"));
  prefs.Set("Markiert", selection);
  EXPECT_EQ(prefs.Value("Markiert"), "personen;12,15#companies;3");
  cModelIDSelection marked;
  prefs.get("Markiert", marked);
  EXPECT_EQ(marked.CreateInitString(), "personen;12,15#companies;3");
  prefs.Set("Markiert", cModelIDSelection());
  EXPECT_FALSE(prefs.Has("Markiert"));
  prefs.get("Markiert", marked);
  EXPECT_EQ(marked.CreateInitString(), "personen;12,15#companies;3");
  // What the store holds is what the next start reads back, an emptied list among it.
  prefs.Set("Leer", cIDList(cTable("personen")));
  prefs.SetInitString("Roh", QString());
  const QString path = mConfig.filePath("Rundreise");
  ASSERT_TRUE(prefs.Save(QFileInfo(path)));
  Store again;
  again.Read(QFileInfo(path));
  for (const char* key : {"Auswahl", "Markiert", "Leer", "Roh"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(again.Has(key), prefs.Has(key));
    EXPECT_EQ(again.Value(key), prefs.Value(key));
  }
}

// A save that cannot be completed leaves the previous file exactly as it was, with no partial
// file beside it; the entries stay in memory and the next save writes them.
TEST_F(NamedStringsTest, FailedSaveKeepsThePreviousFile)
{
  const QString path = mConfig.filePath("Relavo Preferences");
  Store prefs;
  prefs.Set("server_ip", "alt.example.org");
  ASSERT_TRUE(prefs.Save(QFileInfo(path)));
  const std::string before = readBack(path);

  prefs.Set("server_ip", "neu.example.org");
  prefs.Set("lang", QString(4000, QChar('x')));
  // The file system refuses to let the new file grow past 64 bytes (this holds for root too).
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool saved = prefs.Save();
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, SIG_DFL);

  EXPECT_FALSE(saved);
  EXPECT_EQ(readBack(path), before);
  EXPECT_EQ(QDir(mConfig.path()).entryList(QDir::Files), QStringList{"Relavo Preferences"});
  ASSERT_EQ(mUI->messages().size(), 1u);
  EXPECT_EQ(mUI->messages()[0].message, QString("Can't create the text file \"%1\"").arg(path));

  EXPECT_TRUE(prefs.Save());
  EXPECT_EQ(Store(QFileInfo(path)).Value("server_ip"), "neu.example.org");
}

// The file's name and folder, and the one shared store read from it.
TEST_F(NamedStringsTest, PreferencesFileAndSharedStore)
{
  const QString folder = mConfig.filePath("Relavo");
  EXPECT_EQ(Preferences::PreferencesFile("Relavo").filePath(), folder + "/Relavo Preferences");
  EXPECT_EQ(Preferences::PreferencesFile(QString(245, 'a')).fileName(), QString(245, 'a') + " Prefs");
  EXPECT_EQ(Preferences::PreferencesFile(QString(300, 'a')).fileName(), QString(255, 'a'));
  EXPECT_TRUE(mUI->messages().empty());
  EXPECT_EQ(Preferences::PreferencesFile(QString()).fileName(), " Preferences");
  ASSERT_EQ(mUI->messages().size(), 1u);
  EXPECT_EQ(mUI->messages()[0].message, "Error - Preferences.File was called with an empty application name.");

  EXPECT_TRUE(Preferences::PreferencesFolder("Relavo").isDir());

  // Without a file every getter keeps its default; the first save creates the file.
  QString port = "5432";
  Preferences::Prefs().get("server_port", port);
  EXPECT_EQ(port, "5432");
  Preferences::Prefs().Set("server_port", "6543");
  EXPECT_EQ(&Preferences::Prefs(), &Preferences::Prefs());
  ASSERT_TRUE(Preferences::Prefs().Save());
  Preferences::reset();
  EXPECT_EQ(Preferences::Prefs().Value("server_port"), "6543");
}

// Restoring a frame: the stored position unless it lies off the work area or under the toolbar;
// the size only for a resizable window and within its limits.
TEST_F(NamedStringsTest, WindowFrames)
{
  struct Case
  {
    const char* name;
    const char* stored;
    bool resizable;
    QRect expected;
  };
  // The window stands at 10,60 with 500x300; minimum 400x200, maximum 32000x32000; the work
  // area is 1920x1080; the toolbar is 40 high.
  const Case cases[] = {
    {"position and size", "120\t85\t620\t480", true, QRect(120, 85, 620, 480)},
    {"not resizable keeps its size", "120\t85\t620\t480", false, QRect(120, 85, 500, 300)},
    {"left off to the left", "-300\t85", false, QRect(50, 85, 500, 300)},
    {"left on a second screen", "2500\t85", false, QRect(50, 85, 500, 300)},
    {"top under the toolbar", "120\t59", false, QRect(120, 100, 500, 300)},
    {"top below the work area", "120\t1081", false, QRect(120, 100, 500, 300)},
    {"too narrow", "120\t85\t100\t480", true, QRect(120, 85, 400, 480)},
    {"too wide", "120\t85\t40000\t480", true, QRect(120, 85, 400, 480)},
    {"two numbers move only", "120\t85", true, QRect(120, 85, 500, 300)},
    {"no numbers", "a\tb\tc\td", true, QRect(0, 100, 400, 200)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Store prefs;
    prefs.Set("winTest_LeftTopWidthHeight", QString::fromLatin1(c.stored).split('\t'));
    Store::WindowFrame window{"winTest",           QRect(10, 60, 500, 300), 40, c.resizable, QSize(400, 200),
                              QSize(32000, 32000), QSize(1920, 1080)};
    EXPECT_EQ(prefs.getWindowPos(window), c.expected);
  }
  Store prefs;
  Store::WindowFrame window{"winTest",           QRect(10, 60, 500, 300), 40, true, QSize(400, 200),
                            QSize(32000, 32000), QSize(1920, 1080)};
  EXPECT_EQ(prefs.getWindowPos(window), window.frame) << "nothing stored changes nothing";
  prefs.SetWindowPos("winTest", QRect(120, 85, 620, 480));
  EXPECT_EQ(prefs.Value("winTest_LeftTopWidthHeight"), "120\t85\t620\t480");
}

// On a real window, under the key of its class name.
TEST_F(NamedStringsTest, WindowFrameOfARealWidget)
{
  Store prefs;
  QWidget window;
  window.setMinimumSize(300, 200);
  window.setGeometry(40, 70, 640, 400);
  WindowPosition::SetWindowPos(prefs, window);
  EXPECT_EQ(prefs.Value("QWidget_LeftTopWidthHeight"), "40\t70\t640\t400");
  prefs.Set("QWidget_LeftTopWidthHeight", QStringList{"900", "30", "700", "500"});
  WindowPosition::getWindowPos(prefs, window, QSize(800, 600));
  EXPECT_EQ(window.geometry(), QRect(50, 30, 700, 500));
}
