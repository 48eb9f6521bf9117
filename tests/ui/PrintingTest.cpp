// Page setup: its text form, the page setup dialog keeping what the user confirms, and printing
// with the kept setup into a PDF that poppler's tools read back.
#include "ModalDialogDriver.h"
#include "platform/gui/PrinterSetup.h"
#include "settings/Preferences.h"
#include "ui/windows/detail/PrintHelpers.h"

#include <QDialog>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// The output of one of poppler's tools for the file.
QString poppler(const QString& tool, const QStringList& arguments)
{
  QProcess process;
  process.start(tool, arguments);
  if (!process.waitForFinished(20000) || process.exitCode() != 0)
    return QStringLiteral("<%1 failed: %2>").arg(tool, QString::fromLocal8Bit(process.readAllStandardError()));
  return QString::fromUtf8(process.readAllStandardOutput());
}

// Width and height in points of the PDF's first page.
QSizeF pageSize(const QString& pdf)
{
  const QString info = poppler("pdfinfo", {pdf});
  const auto match = QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)").match(info);
  EXPECT_TRUE(match.hasMatch()) << info.toStdString();
  return {match.captured(1).toDouble(), match.captured(2).toDouble()};
}

void printPage(const PrinterSetup& setup, const QString& pdf, const QString& text)
{
  const std::unique_ptr<QPagedPaintDevice> printer = setup.CreatePrinter(pdf);
  ASSERT_NE(printer, nullptr);
  QPainter painter(printer.get());
  painter.drawText(QPointF(100, 200), text);
}

// Answers the next page setup dialog: chooses the orientation, then confirms or cancels.
void answerPageSetup(const char* orientation, bool confirm)
{
  ModalDialogDriver::answerNext([orientation, confirm](QWidget* dialog) {
    auto* radio = dialog->findChild<QRadioButton*>(orientation);
    ASSERT_NE(radio, nullptr);
    radio->click();
    auto* d = qobject_cast<QDialog*>(dialog);
    confirm ? d->accept() : d->reject();
  });
}
}  // namespace

TEST(PrinterSetup, SetupTextRoundTripOnOneLine)
{
  PrinterSetup setup;
  setup.SetPageLayout(
    QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(12, 15, 12, 20), QPageLayout::Millimeter));
  setup.SetPrinterName("Büro\tDrucker\r\n2");
  const QString text = setup.SetupString();
  EXPECT_FALSE(text.contains('\t') || text.contains('\r') || text.contains('\n')) << text.toStdString();
  EXPECT_EQ(PrintHelpers::StorableSetupText(text), text);

  PrinterSetup back;
  ASSERT_TRUE(back.SetSetupString(text));
  EXPECT_EQ(back.PrinterName(), "Büro\tDrucker\r\n2");
  EXPECT_EQ(back.PageLayout().pageSize().id(), QPageSize::A5);
  EXPECT_EQ(back.PageLayout().orientation(), QPageLayout::Landscape);
  EXPECT_EQ(back.PageLayout().margins(QPageLayout::Millimeter), QMarginsF(12, 15, 12, 20));

  // A custom paper keeps its size.
  setup.SetPageLayout(QPageLayout(QPageSize(QSizeF(90, 50), QPageSize::Millimeter), QPageLayout::Portrait, {}));
  ASSERT_TRUE(back.SetSetupString(setup.SetupString()));
  EXPECT_EQ(back.PageLayout().pageSize().size(QPageSize::Millimeter), QSizeF(90, 50));

  // Text that holds no setup changes nothing.
  for (const char* bad : {"", "kein JSON", "[1,2]", "{\"paper\":{}}", "{\"paper\":{\"id\":\"B99\"}}"}) {
    SCOPED_TRACE(bad);
    PrinterSetup unchanged = back;
    EXPECT_FALSE(unchanged.SetSetupString(bad));
    EXPECT_EQ(unchanged.SetupString(), back.SetupString());
  }
}

TEST(PrintHelpers, StorableTextHasNoLineEndingOrTab)
{
  EXPECT_EQ(PrintHelpers::StorableSetupText("a\r\nb\rc\nd\te"), "abcd    e");
  EXPECT_EQ(PrintHelpers::StorableSetupText(""), "");
}

TEST(PrintHelpers, PageSetupDialogKeepsOnlyWhatIsConfirmed)
{
  // The preferences of this test live in a folder of their own.
  QTemporaryDir config;
  const QByteArray configBefore = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
  Preferences::reset();
  NamedStrings& prefs = Preferences::Prefs();

  // Nothing kept: the printing system's defaults.
  EXPECT_EQ(PrintHelpers::CurrentPrinterSetup().SetupString(), PrinterSetup().SetupString());

  answerPageSetup("landscape", true);
  PrintHelpers::DoPageSetupDialog();
  const QString kept = prefs.Value(PrintHelpers::kPrinterSetupKey);
  EXPECT_FALSE(kept.isEmpty());
  EXPECT_FALSE(kept.contains('\t') || kept.contains('\r') || kept.contains('\n'));
  EXPECT_EQ(PrintHelpers::CurrentPrinterSetup().PageLayout().orientation(), QPageLayout::Landscape);

  // A cancelled dialog writes nothing, not even the same setup in another form.
  QJsonObject spaced = QJsonDocument::fromJson(kept.toUtf8()).object();
  spaced.insert("printer", "   ");
  const QString unusual = QString::fromUtf8(QJsonDocument(spaced).toJson(QJsonDocument::Compact));
  prefs.Set(PrintHelpers::kPrinterSetupKey, unusual);
  answerPageSetup("portrait", false);
  PrintHelpers::DoPageSetupDialog();
  EXPECT_EQ(prefs.Value(PrintHelpers::kPrinterSetupKey), unusual);
  // The dialog is the program's, not the window's: the window it was asked from may close and
  // go while it runs.
  QPointer<QWidget> window = new QWidget;
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
  ModalDialogDriver::answerNext([&window](QWidget* dialog) {
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
    qobject_cast<QDialog*>(dialog)->reject();
  });
  PrintHelpers::DoPageSetupDialog(window);
  EXPECT_EQ(prefs.Value(PrintHelpers::kPrinterSetupKey), unusual);

  // Printing with the kept setup gives a landscape page that a PDF reader opens.
  QTemporaryDir dir;
  const QString pdf = dir.filePath("Probedruck.pdf");
  printPage(PrintHelpers::CurrentPrinterSetup(), pdf, "Relavo Probedruck Ärger");
  const QSizeF size = pageSize(pdf);
  EXPECT_GT(size.width(), size.height());
  EXPECT_TRUE(poppler("pdftotext", {pdf, "-"}).contains("Relavo Probedruck Ärger"));

  Preferences::reset();
  if (configBefore.isEmpty())
    qunsetenv("XDG_CONFIG_HOME");
  else
    qputenv("XDG_CONFIG_HOME", configBefore);
}

TEST(PrinterSetup, PrintingFollowsTheSetup)
{
  QTemporaryDir dir;
  const struct
  {
    QPageSize::PageSizeId paper;
    QPageLayout::Orientation orientation;
    QSizeF points;
  } cases[] = {
    {QPageSize::A5, QPageLayout::Landscape, {595.3, 419.5}},
    {QPageSize::A4, QPageLayout::Portrait, {595.3, 841.9}},
    {QPageSize::Letter, QPageLayout::Portrait, {612, 792}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QPageSize::key(c.paper).toStdString());
    PrinterSetup setup;
    setup.SetPageLayout(QPageLayout(QPageSize(c.paper), c.orientation, QMarginsF(10, 10, 10, 10)));
    PrinterSetup kept;
    ASSERT_TRUE(kept.SetSetupString(PrintHelpers::StorableSetupText(setup.SetupString())));
    const QString pdf = dir.filePath(QPageSize::key(c.paper) + ".pdf");
    printPage(kept, pdf, "Seite " + QPageSize::key(c.paper));
    const QSizeF size = pageSize(pdf);
    EXPECT_NEAR(size.width(), c.points.width(), 1);
    EXPECT_NEAR(size.height(), c.points.height(), 1);
    EXPECT_TRUE(poppler("pdftotext", {pdf, "-"}).contains("Seite " + QPageSize::key(c.paper)));
  }
}
