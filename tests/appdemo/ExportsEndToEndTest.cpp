// The demonstration records as a new user meets them: the CRM list of the distribution list
// "Presse Rheinland" printed to a PDF that pdftotext reads, and serial letters for its members on
// a template with two address blocks, read back by python-docx, with the contact-history entries
// made in the contact window and psql sees once it is saved.
#include "DemoMainWindow.h"
#include "FileReadBack.h"
#include "PdfPrintDialogs.h"
#include "PlainQuery.h"
#include "ProcessEventsUntil.h"

#include "db/IF_CurrentUser.h"
#include "db/cModelIDSelection.h"
#include "model/contactpartners/cContactPartnerSelection.h"
#include "model/contactpartners/cMailMergeTask.h"
#include "platform/gui/Printing.h"
#include "ui/controls/ListboxPrinter.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/records/winContact.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QPagedPaintDevice>
#include <QProcess>

namespace {

// The demonstration user (person 5001) with every right.
class DemoUser : public IF_CurrentUser
{
public:
  bool MayUpdateModel(IF_Model&, bool) override { return true; }
  bool MayCreateModel(IF_Model&, bool) override { return true; }
  bool MayDeleteModel(IF_Model&, bool) override { return true; }
  QString Bezeichnung(bool) const override { return QStringLiteral("Demo Demo"); }
  // Has to name the same person as UserModelID below.
  std::optional<cID> PersonID() override { return cID(5001, false); }
  std::optional<cModelID> UserModelID() override { return cModelID(QStringLiteral("personen:5001")); }
};

// Fixture with the members of one distribution list loaded into the main window's LBData, and a
// temporary directory for the files a test writes.
class ExportsEndToEnd : public DemoMainWindow
{
protected:
  // A failed assertion in the base SetUp returns only from that function, so without the
  // HasFatalFailure check the code below would go on with a null window.
  void SetUp() override
  {
    DemoMainWindow::SetUp();
    if (HasFatalFailure())
      return;
    cModelIDSelection list;
    list.AddModelId(cModelID(QStringLiteral("verteiler:5001")));
    window->LoadDataListbox(list);
    ASSERT_TRUE(ProcessEventsUntil([&] { return window->LBData->ListCount() > 0; }, 20000));
  }

  std::shared_ptr<DemoUser> user = std::make_shared<DemoUser>();
  // Declared after user because members are initialised in declaration order and this one is built
  // from it.
  IF_CurrentUser::Scoped installedUser{user};
  QTemporaryDir dir;
};

}  // namespace

TEST_F(ExportsEndToEnd, PrintTheCrmListToPdf)
{
  cListbox& list = *window->LBData;
  // The dialogs are set statically, beyond this test's lifetime, so they are taken away again
  // right after printing.
  ListboxPrinter::SetDialogs(std::make_shared<PdfPrintDialogs>(dir.filePath("crm.pdf")));
  ListboxPrinter::PrintList(list, window);
  ListboxPrinter::SetDialogs(nullptr);
  const QStringList lines = pdfTextLines(dir.filePath("crm.pdf"));
  // One heading line plus at least one line per row: three rows need four lines or more.
  ASSERT_GT(lines.size(), list.ListCount()) << lines.join('\n').toStdString();
  EXPECT_TRUE(lines[0].contains(list.Heading(0))) << lines[0].toStdString();
  // Searches all lines after the heading at once, so neither page breaks nor the position of a row
  // matter; only the first column is compared.
  for (int row = 0; row < list.ListCount(); ++row) {
    SCOPED_TRACE(row);
    EXPECT_TRUE(lines.mid(1).join('\n').contains(list.Cell(row, 0))) << list.Cell(row, 0).toStdString();
  }
  std::printf("%s\n", lines.join('\n').toUtf8().constData());
}

TEST_F(ExportsEndToEnd, SerialLettersForPresseRheinland)
{
  const auto set =
    cContactPartnerSelection::NewInstanceForModelIDSelection(window->LBData->ModelIdSelection(false, true));
  const qint64 members = set->Count();
  // With a single member the second address block of the template would never be used.
  ASSERT_GT(members, 1);
  const QString templatePath = dir.filePath("Zwei.docx");
  // The address placeholder is deliberately split over two runs, as word processors often store
  // it, so the merge has to find it across run borders. The script prints an empty array because
  // its output is read as JSON.
  runPythonJson(
    "import sys, docx\n"
    "d = docx.Document()\n"
    "for i in range(2):\n"
    "    p = d.add_paragraph(); p.add_run('\\u00abAnsch'); p.add_run('rift\\u00bb')\n"
    "    p = d.add_paragraph(); p.add_run('\\u00abBriefanrede\\u00bb,')\n"
    "d.save(sys.argv[1])\nprint('[]')\n",
    {templatePath});
  // The answer has to be in place before createSerienBrief runs into the question.
  ui->answerConfirm(UserInterfaceService::ConfirmAnswer::Action);
  ASSERT_TRUE(set->createSerienBrief(templatePath, dir.filePath("Desktop")));
  // The letters are written by a task that may outlive the call, so the folder is read only once
  // no task is running.
  ASSERT_TRUE(ProcessEventsUntil([] { return cMailMergeTask::Running() == nullptr; }, 30000));
  const QJsonObject letters = runPythonJson(
                                "import sys, os, json, docx\n"
                                "f = sys.argv[1]\n"
                                "print(json.dumps({n: [p.text for p in docx.Document(os.path.join(f, n)).paragraphs] "
                                "for n in sorted(os.listdir(f))}))\n",
                                {dir.filePath("Desktop/Zwei")})
                                .object();
  // Two members share a letter, rounded up: five members give (5 + 1) / 2 = 3 letters.
  EXPECT_EQ(letters.size(), (members + 1) / 2);
  for (const QString& name : letters.keys()) {
    const QJsonArray paragraphs = letters.value(name).toArray();
    // Paragraphs 0 and 1 are the first block, which has a member in every letter; with an odd
    // count the second block of the last letter has none.
    EXPECT_FALSE(paragraphs[0].toString().contains(u'«')) << name.toStdString();
    EXPECT_FALSE(paragraphs[1].toString().contains(u'«')) << name.toStdString();
    std::printf("%s: %s\n", qPrintable(name), qPrintable(QJsonDocument(paragraphs).toJson(QJsonDocument::Compact)));
  }
  // "Erstellen" opened the contact window on the new entries; saving it stores them all.
  winContact* contacts = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* found = qobject_cast<winContact*>(widget); found && found->isVisible())
      contacts = found;
  ASSERT_TRUE(contacts);
  // Until the window is saved, the entries exist only there.
  EXPECT_EQ(plainValue("select count(*) from contacts where name = 'Serienbrief Zwei'"), "0");
  ASSERT_TRUE(contacts->Save());
  // Person and job ids are folded into one number to count distinct recipients: person 5001 gives
  // 5001, job 5002 alone gives 500200000. The two kinds stay apart while person ids are below
  // 100000.
  const QString stored = plainValue(
    "select count(*) || '|' || count(distinct coalesce(personen_id, 0) + coalesce(jobs_id, 0) * 100000) || '|' || "
    "min(contacttype_id) from contacts where name = 'Serienbrief Zwei'");
  // Both counts equal the members, so nobody is missing or entered twice; three members give
  // "3|3|7".
  EXPECT_EQ(stored, QStringLiteral("%1|%1|7").arg(members));
  std::printf("psql: %s\n", qPrintable(stored));
}
