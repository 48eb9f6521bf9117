// Digits of other scripts in the import grid: painted with a font that has them (no missing-glyph
// boxes), and without the font engine's complaints on the terminal.
#include "ProcessEventsUntil.h"
#include "XlsxFixture.h"

#include "platform/ScriptedUserInterfaceService.h"
#include "tools/import/gui/winImport.h"
#include "ui/lists/cModelIDListbox.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

QStringList gLogged;

void collect(QtMsgType, const QMessageLogContext&, const QString& message) { gLogged << message; }

// What Qt writes to the terminal meanwhile.
class LoggedMessages
{
public:
  LoggedMessages()
  {
    gLogged.clear();
    mPrevious = qInstallMessageHandler(&collect);
  }
  ~LoggedMessages() { qInstallMessageHandler(mPrevious); }

private:
  QtMessageHandler mPrevious = nullptr;
};

// What the text lacks in the fonts that draw it in this font: each character that none of them
// has, and each missing-glyph box drawn.
QStringList missingGlyphs(const QString& text, const QFont& font)
{
  QTextLayout layout(text, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  QList<QRawFont> used;
  QStringList missing;
  for (const QGlyphRun& run : layout.glyphRuns()) {
    const QRawFont drawn = run.rawFont();
    // Without a font for the script Qt draws boxes, with an engine that has no font file (nor a
    // character map) behind it and claims every character.
    if (!drawn.isValid() || drawn.fontTable("cmap").isEmpty()) {
      missing << QStringLiteral("boxes");
      continue;
    }
    used << drawn;
    for (const quint32 glyph : run.glyphIndexes())
      if (glyph == 0)
        missing << drawn.familyName() + QStringLiteral(": the missing glyph");
  }
  for (const QChar c : text) {
    if (std::none_of(used.cbegin(), used.cend(), [c](const QRawFont& f) { return f.supportsCharacter(c); }))
      missing << QStringLiteral("U+") + QString::number(c.unicode(), 16).toUpper();
  }
  return missing;
}

// The program keeps the platform's font ("Sans Serif" where the desktop names none); the tests'
// own fixed font gives way to it here, so that the grid draws as the program's does.
class ProgramFont
{
public:
  ProgramFont() : mTests(QApplication::font())
  {
    QApplication::setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
  }
  ~ProgramFont() { QApplication::setFont(mTests); }

private:
  QFont mTests;
};

}  // namespace

TEST(ImportGridScripts, DigitsOfOtherScriptsShowWhatTheCellHolds)
{
  struct Script
  {
    const char* name;
    QString digits;
  };
  const Script scripts[] = {
    {"Devanagari", QString::fromUtf8("०१२३४५६७८९")},
    {"Arabic-Indic", QString::fromUtf8("٠١٢٣٤٥٦٧٨٩")},
    {"Extended Arabic-Indic", QString::fromUtf8("۰۱۲۳۴۵۶۷۸۹")},
  };
  XlsxFixture fixture;
  QString row;
  for (const Script& script : scripts) {
    fixture.sharedStrings << QStringLiteral("<t>%1</t>").arg(script.digits);
    const qsizetype index = fixture.sharedStrings.size() - 1;
    row += QStringLiteral(R"(<c r="%1" t="s"><v>%2</v></c>)").arg(QChar(char16_t(u'A' + index)) + u'1').arg(index);
  }
  fixture.sheets = {QStringLiteral(R"(<row r="1">%1</row>)").arg(row)};
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("ziffern.xlsx"));
  fixture.write(path);

  auto ui = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService scoped{ui};
  const ProgramFont font;
  const LoggedMessages logged;
  const auto window = std::make_unique<winImport>();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  ui->answerFile(path);
  window->TB_Import1_Action(QStringLiteral("TI_openImportfile"));
  ASSERT_TRUE(ProcessEventsUntil([&] { return !window->IsLoading(); }));
  cModelIDListbox& grid = *window->LB_Importdata;
  ASSERT_GE(grid.ListCount(), 1) << ui->transcript().join(u'\n').toStdString();
  // Painted as the screen shows it.
  (void)grid.viewport()->grab();

  for (int i = 0; i < int(std::size(scripts)); ++i) {
    SCOPED_TRACE(scripts[i].name);
    EXPECT_EQ(grid.Cell(0, i), scripts[i].digits);
    const QStringList missing = missingGlyphs(grid.Cell(0, i), grid.font());
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral(", ")).toStdString();
  }
  const QStringList complaints = gLogged.filter(QStringLiteral("OpenType support missing"));
  EXPECT_TRUE(complaints.isEmpty()) << complaints.size() << " lines, the first: " << complaints.value(0).toStdString();
}
