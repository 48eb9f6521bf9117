// The main window's menu items and toolbar entries through the openers the application object
// installs, none replaced: each request opens its real window (template, import, address-book
// groups, page setup, serial letters' contact batch, contact batch) or takes in the chosen mail.
#include "AllRightsUser.h"
#include "AppTestSupport.h"
#include "FileReadBack.h"
#include "ModalDialogDriver.h"
#include "PdfPrintDialogs.h"
#include "PlainQuery.h"
#include "ProcessEventsUntil.h"
#include "RecordWindowsClosed.h"
#include "ScriptedPopupMenu.h"
#include "ShownWindows.h"
#include "TemporaryHome.h"
#include "UncutText.h"

#include "db/IF_CurrentUser.h"
#include "db/cClippedModelIDs.h"
#include "mail/gui/winEmailTemplate.h"
#include "model/contactpartners/cMailMergeTask.h"
#include "model/contacts/cContactSelection.h"
#include "platform/AddressBook.h"
#include "platform/AddressBookPerson.h"
#include "platform/gui/GuiUserInterfaceService.h"
#include "platform/gui/MenuHandlers.h"
#include "platform/gui/MenuItem.h"
#include "tools/addressbook/gui/winAddressBookGroupSelect.h"
#include "tools/import/gui/winImport.h"
#include "ui/controls/OKCancelControl.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/main/MainTreeOfLists.h"
#include "ui/windows/records/winContact.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include <type_traits>

namespace {

using Answer = UserInterfaceService::ConfirmAnswer;

class MainWindowOpeners : public AppTest
{
protected:
  static void SetUpTestSuite()
  {
    TestDatabase::instance().exec(
      "delete from contacts where personen_id between 94951 and 94959;"
      "delete from personen where id between 94951 and 94959;"
      "delete from hausadressen where id = 94950;"
      "insert into hausadressen (id, street, plz, city) values (94950, 'Öffnerweg 5', '50667', 'Köln');"
      "insert into personen (id, vorname, nachname, anrede_adresse, emailadresse, anrede_brief, hausadressen_id, "
      "adressenprefmodes_id) values "
      "(94951, 'Ida', 'Öffner', 'Frau', 'ida.oeffner@example.org', 'Liebe Ida', 94950, 2), "
      "(94952, 'Kurt', 'Öffner', 'Herrn', 'kurt.oeffner@example.org', 'Lieber Kurt', 94950, 2);"
      // The template window asks for a mail server first where there is none.
      "insert into smtpmailservers (address) select 'smtp.example.org' "
      "where not exists (select 1 from smtpmailservers)");
  }

  void SetUp() override
  {
    AppTest::SetUp();
    connectUser();
    ApplicationState::setUserLoggedIn(true);
    cClippedModelIDs::Shared() = cModelIDSelection();
    window = winMain::OpenNew();
    ASSERT_NE(window, nullptr);
    window->Tree().setStatementRunner([](const QString&) {});
    ASSERT_TRUE(
      QTest::qWaitFor([&] { return !window->IsLoadingPage(winMain::kPageCRM) && !window->Tree().IsLoading(); }, 10000));
    fillRecordRows(window->LBData, {"personen:94951=Ida Öffner", "personen:94952=Kurt Öffner"});
    selectRows(window->LBData, {0, 1});
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  }

  void TearDown() override
  {
    closeRecordWindows(*ui);
    window = nullptr;
    AppTest::TearDown();
  }

  void toolbar(const char* name) { window->Toolbar()->findChild<QAction*>(QString::fromLatin1(name))->trigger(); }
  static bool route(const char* name)
  {
    MenuItem probe(QString(), QString::fromUtf8(name));
    return MenuHandlers::Route(probe);
  }
  // Closes them, a record window without saving.
  template <class Window>
  void closeAll()
  {
    for (Window* open : ShownWindows<Window>()) {
      if constexpr (std::is_base_of_v<winDetail, Window>) {
        if (open->hasUnsavedChanges())
          ui->answerConfirm(Answer::Alternate);
      }
      open->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  std::shared_ptr<AllRightsUser> rights = std::make_shared<AllRightsUser>();
  IF_CurrentUser::Scoped installedRights{rights};
  std::shared_ptr<ScriptedPopupMenu> popups = std::make_shared<ScriptedPopupMenu>();
  PopupMenuPresenter::Scoped installedPopups{popups};
  QTemporaryDir files;
  winMain* window = nullptr;
};

}  // namespace

TEST_F(MainWindowOpeners, EveryEntryOpensItsWindowThroughTheProgramsOwnOpeners)
{
  // "E-Mail in Relavo erstellen": the template window with the two selected recipients.
  popups->choose("E-Mail in Relavo erstellen");
  toolbar("E-Mail");
  ASSERT_EQ(ShownWindows<winEmailTemplate>().size(), 1);
  cModelIDListbox* recipients = ShownWindows<winEmailTemplate>().front()->LB_Contacts();
  QStringList names;
  for (int row = 0; row < recipients->ListCount(); ++row)
    names << recipients->Cell(row, 0);
  names.sort();
  EXPECT_EQ(names, (QStringList{"Ida Öffner", "Kurt Öffner"}));
  closeAll<winEmailTemplate>();

  // The import from a workbook: an empty import window; from the address book: its people.
  const std::shared_ptr<AddressBook> book = AddressBook::open();
  const AddressBook::PersonPtr person = book->newPerson();
  person->setValue(QStringLiteral("Vera"), AddressBook::kABFirstNameProperty);
  person->setValue(QStringLiteral("Visitenkarte"), AddressBook::kABLastNameProperty);
  ASSERT_TRUE(book->addRecord(person));
  ASSERT_TRUE(book->save());
  EXPECT_TRUE(route("MI_ImportausDatei"));
  ASSERT_EQ(ShownWindows<winImport>().size(), 1);
  EXPECT_EQ(ShownWindows<winImport>().front()->LB_Importdata->ListCount(), 0);
  closeAll<winImport>();
  EXPECT_TRUE(route("ImportausContactsapp"));
  ASSERT_EQ(ShownWindows<winImport>().size(), 1);
  cModelIDListbox* grid = ShownWindows<winImport>().front()->LB_Importdata;
  ASSERT_EQ(grid->ListCount(), 1);
  EXPECT_EQ(grid->Cell(0, 0) + u'|' + grid->Cell(0, 1), "Visitenkarte|Vera");
  closeAll<winImport>();

  // "Kontakte": the address book's group chooser; a new group gets the two recipients.
  QString chooser;
  ModalDialogDriver::answerNext([&](QWidget* dialog) {
    chooser = QString::fromLatin1(dialog->metaObject()->className());
    auto* groups = qobject_cast<winAddressBookGroupSelect*>(dialog);
    ASSERT_NE(groups, nullptr);
    groups->TF_NewGroup->setText(QStringLiteral("Öffner-Presse"));
    groups->OKCancelControl1->RightButton()->click();
  });
  popups->choose("Kontakte");
  toolbar("Export");
  EXPECT_EQ(chooser, "winAddressBookGroupSelect");
  QStringList exported;
  for (const auto& member : AddressBook::open()->people())
    exported << member->valueForProperty(AddressBook::kABLastNameProperty).toString();
  EXPECT_EQ(exported.count("Öffner"), 2) << exported.join(',').toStdString();

  // Printing: the window's list, after the page setup, on the printer chosen (a PDF here).
  auto printer = std::make_shared<PdfPrintDialogs>(files.filePath("Liste.pdf"));
  ListboxPrinter::SetDialogs(printer);
  toolbar("print");
  ListboxPrinter::SetDialogs(nullptr);
  EXPECT_EQ(printer->pageSetups, 1);
  const QString printed = pdfTextLines(files.filePath("Liste.pdf")).join(u'\n');
  // (pdftotext reads "ff" as its ligature.)
  EXPECT_TRUE(printed.contains("Ida ") && printed.contains("Kurt ")) << printed.toStdString();

  // The default mail program: the mailto address, then the contact window over a batch of two.
  ui->answerConfirm(Answer::Action);
  popups->choose("E-Mail in Standardmailprogramm erstellen");
  toolbar("E-Mail");
  ASSERT_EQ(desktop->calls.size(), 1);
  EXPECT_TRUE(desktop->calls[0].second.startsWith("mailto:?bcc="));
  ASSERT_EQ(ShownWindows<winContact>().size(), 1);
  ASSERT_TRUE(ShownWindows<winContact>().front()->ContactSelection());
  EXPECT_EQ(ShownWindows<winContact>().front()->ContactSelection()->Count(), 2);
  closeAll<winContact>();

  // Serial letters: the chosen Word template merged in the background, then the contact window
  // over the letters' contacts.
  const QString templatePath = files.filePath("Öffner.docx");
  runPythonJson(
    "import sys, docx\nd = docx.Document()\nd.add_paragraph('\\u00abAnschrift\\u00bb')\n"
    "d.add_paragraph('\\u00abBriefanrede\\u00bb,')\n"
    "d.save(sys.argv[1])\nprint('[]')\n",
    {templatePath});
  ui->answerFile(templatePath);
  ui->answerConfirm(Answer::Action);
  toolbar("letter");
  ASSERT_TRUE(ProcessEventsUntil([] { return !ShownWindows<winContact>().isEmpty(); }, 30000))
    << ui->transcript().join('\n').toStdString();
  ASSERT_EQ(ShownWindows<winContact>().size(), 1);
  EXPECT_EQ(ShownWindows<winContact>().front()->ContactSelection()->Count(), 2);
  closeAll<winContact>();

  // "E-Mail einlesen": the mail file the user picks becomes a contact of its sender; a mail of
  // HTML alone, as another program writes it (a head without its end tag, "&#150;"), is noted as
  // its text.
  const QString mailPath = files.filePath("Antwort.eml");
  QFile mail(mailPath);
  ASSERT_TRUE(mail.open(QIODevice::WriteOnly));
  mail.write(
    "From: Ida =?UTF-8?Q?=C3=96ffner?= <ida.oeffner@example.org>\r\nTo: ich@example.org\r\n"
    "Subject: =?UTF-8?Q?R=C3=BCckmeldung?=\r\nDate: Tue, 03 Mar 2026 09:15:00 +0100\r\n"
    "Content-Type: text/html; charset=UTF-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n"
    "<html><head><title>Antwort</title><p>Gern komme ich &#150; mit Gr\xc3\xbc\xc3\x9f"
    "en.</p></html>\r\n");
  mail.close();
  ui->answerFile(mailPath);
  ui->answerConfirm(Answer::Alternate);
  popups->choose("E-Mail einlesen");
  toolbar("E-Mail");
  ASSERT_FALSE(ui->fileRequests().empty());
  EXPECT_EQ(ui->fileRequests().back().title, "E-Mail einlesen");
  EXPECT_EQ(plainValue("select c.name || '|' || c.inbound || '|' || c.notiz from contacts c where c.personen_id = "
                       "94951 and c.contacttype_id = 3 and c.name = 'Rückmeldung'"),
            "Rückmeldung|true|Gern komme ich – mit Grüßen.");
}

// A serial letter as the user meets it, at both font sizes: the dialog that asks for the template
// says which fields a template may hold, whole; a template with «Vorname» is named before any
// letter is written, and Return keeps: no letter, no folder.
TEST_F(MainWindowOpeners, ASerialLetterTellsItsFieldsAndAsksBeforeAnyLetter)
{
  const TemporaryHome home;
  ASSERT_TRUE(home.isValid());
  const QString templatePath = files.filePath("Einladung.docx");
  runPythonJson(
    "import sys, docx\nd = docx.Document()\nd.add_paragraph('\\u00abAnschrift\\u00bb')\n"
    "d.add_paragraph('\\u00abBriefanrede\\u00bb \\u00abVorname\\u00bb,')\n"
    "d.save(sys.argv[1])\nprint('[]')\n",
    {templatePath});
  const QString folder = home.filePath("Desktop/Einladung");
  ScopedUserInterfaceService gui{std::make_shared<GuiUserInterfaceService>()};
  for (const int percent : UncutText::kFontPercents) {
    SCOPED_TRACE(percent);
    UncutText::ScopedFontSize font(percent);
    QString note;
    QString question;
    QString explanation;
    QString keeping;
    bool folderBeforeTheQuestion = true;
    ModalDialogDriver::answerNext([&](QWidget* widget) {
      auto* dialog = qobject_cast<QFileDialog*>(widget);
      ASSERT_NE(dialog, nullptr);
      ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
      EXPECT_EQ(dialog->windowTitle(), "Lokalisieren Sie die Serienbrief-Vorlage.");
      // In the template's folder, whatever folder the dialogs of earlier tests left it in.
      dialog->setDirectory(files.path());
      auto* model = dialog->findChild<QFileSystemModel*>();
      ASSERT_NE(model, nullptr);
      EXPECT_TRUE(QTest::qWaitFor([&] { return model->index(templatePath).isValid(); }));
      if (const auto* label = dialog->findChild<QLabel*>(QStringLiteral("FileRequestNote"));
          label && label->isVisible())
        note = label->text();
      UncutText::expectUncut(dialog, QStringLiteral("SerialLetterTemplateDialog"));
      // The progress window in front of it is no answer.
      ModalDialogDriver::answerNextOf<QMessageBox>([&](QMessageBox* box) {
        folderBeforeTheQuestion = QFileInfo::exists(folder);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        question = box->text();
        explanation = box->informativeText();
        keeping = box->defaultButton() ? box->defaultButton()->text().remove(u'&') : QString();
        UncutText::expectUncut(box, QStringLiteral("SerialLetterUnknownFields"));
        QTest::keyClick(box, Qt::Key_Return);
      });
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(name, nullptr);
      name->setText(QStringLiteral("Einladung.docx"));
      static_cast<QDialog*>(dialog)->accept();
    });
    toolbar("letter");
    ASSERT_TRUE(ProcessEventsUntil([] { return cMailMergeTask::Running() == nullptr; }, 30000));
    EXPECT_EQ(note, cMailMergeTask::TemplateFieldsNote());
    EXPECT_FALSE(folderBeforeTheQuestion);
    EXPECT_EQ(question,
              "Die Vorlage „Einladung.docx“ enthält ein Feld, das die Serienbriefe nicht füllen können: «Vorname».");
    EXPECT_EQ(explanation,
              "Es bliebe in jedem Brief so stehen, wie es in der Vorlage steht. Gefüllt werden nur «Anschrift» und "
              "«Briefanrede».");
    EXPECT_EQ(keeping, "Nicht erstellen");
    EXPECT_FALSE(QFileInfo::exists(folder));
    // The larger font would only repeat what went wrong.
    if (HasFailure())
      break;
  }
}
