// The widget implementation of the user-interface service: file choosers and progress.
#include "ModalDialogDriver.h"
#include "UncutText.h"

#include "foundation/ModalLoops.h"
#include "foundation/UIStuff.h"
#include "platform/gui/GuiUserInterfaceService.h"

#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace ModalDialogDriver;

namespace {
class GuiService : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"Presse.VCF", "notizen.txt"}) {
      QFile file(dir.filePath(name));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
  }
  QTemporaryDir dir;
  ScopedUserInterfaceService installed{std::make_shared<GuiUserInterfaceService>()};
};
}  // namespace

TEST_F(GuiService, VCardOpenDialogOffersVCardFilesAndReturnsTheChoice)
{
  QString acceptCaption, title;
  QStringList filters;
  answerNext([&](QWidget* widget) {
    auto* dialog = qobject_cast<QFileDialog*>(widget);
    ASSERT_NE(dialog, nullptr);
    title = dialog->windowTitle();
    filters = dialog->nameFilters();
    acceptCaption = dialog->labelText(QFileDialog::Accept);
    // Answered as a user would: the upper-case file is listed, whatever the letter case of the
    // filter, and its name is typed into the field.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    auto* model = dialog->findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] {
      const QModelIndex file = model->index(dir.filePath("Presse.VCF"));
      return file.isValid() && (model->flags(file) & Qt::ItemIsEnabled) &&
             model->rowCount(model->index(dir.path())) == 1;
    }));
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(QStringLiteral("Presse.VCF"));
    static_cast<QDialog*>(dialog)->accept();
  });
  const QString chosen =
    UIStuff::vCardOpenDialog("vCard importieren", "Bitte eine vCard-Datei auswählen:", "Importieren", dir.path());
  EXPECT_EQ(chosen, dir.filePath("Presse.VCF"));
  EXPECT_EQ(title, "vCard importieren");
  EXPECT_EQ(acceptCaption, "Importieren");
  // Matched in either case, so that the upper-case file above is offered; shown by name only.
  EXPECT_EQ(filters, QStringList{"vCard (*.[vV][cC][fF] *.[vV][cC][aA][rR][dD])"});
}

TEST_F(GuiService, CancelledFileDialogReturnsNothing)
{
  answerNext([](QWidget* widget) { qobject_cast<QDialog*>(widget)->reject(); });
  UserInterfaceService::FileRequest request;
  request.mode = UserInterfaceService::FileMode::Save;
  request.directory = dir.path();
  request.suggestedName = "Export.xlsx";
  EXPECT_TRUE(UserInterfaceService::current()->chooseFile(request).isEmpty());
}

TEST_F(GuiService, SaveDialogSuggestsTheName)
{
  answerNext([](QWidget* widget) { qobject_cast<QDialog*>(widget)->accept(); });
  UserInterfaceService::FileRequest request;
  request.mode = UserInterfaceService::FileMode::Save;
  request.directory = dir.path();
  request.suggestedName = "Export.xlsx";
  EXPECT_EQ(UserInterfaceService::current()->chooseFile(request), dir.filePath("Export.xlsx"));
}

// The prompt of the request stands above the files and its note beneath them, both whole at both
// font sizes, in open and save dialogs: the save dialogs prompt "Datei anlegen", the serial-letter
// chooser tells in its note which fields a template may hold.
TEST_F(GuiService, TheRequestsPromptAndNoteStandInTheDialogUncut)
{
  const QString prompt = QStringLiteral("Bitte eine oder mehrere vCard-Dateien auswählen:");
  const QString note = QStringLiteral(
    "Die Vorlage kann die Felder «Anschrift» und «Briefanrede» enthalten; "
    "«Anschrift» muss mindestens einmal vorkommen.");
  for (const auto mode : {UserInterfaceService::FileMode::Open, UserInterfaceService::FileMode::Save}) {
    for (const int percent : UncutText::kFontPercents) {
      SCOPED_TRACE(percent);
      UncutText::ScopedFontSize font(percent);
      QString promptShown, noteShown;
      bool promptAbove = false;
      answerNext([&](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        dialog->resize(dialog->sizeHint());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        const auto* promptLabel = dialog->findChild<QLabel*>(QStringLiteral("FileRequestPrompt"));
        const auto* noteLabel = dialog->findChild<QLabel*>(QStringLiteral("FileRequestNote"));
        const auto* files = dialog->findChild<QWidget*>(QStringLiteral("splitter"));
        if (promptLabel && promptLabel->isVisible())
          promptShown = promptLabel->text();
        if (noteLabel && noteLabel->isVisible())
          noteShown = noteLabel->text();
        promptAbove =
          promptLabel && files &&
          promptLabel->mapTo(dialog, QPoint(0, promptLabel->height())).y() <= files->mapTo(dialog, QPoint()).y();
        UncutText::expectUncut(dialog, mode == UserInterfaceService::FileMode::Save
                                         ? QStringLiteral("FileRequestSave")
                                         : QStringLiteral("FileRequestOpen"));
        static_cast<QDialog*>(dialog)->reject();
      });
      UserInterfaceService::FileRequest request;
      request.mode = mode;
      request.title = QStringLiteral("Lokalisieren Sie die Serienbrief-Vorlage.");
      request.prompt = prompt;
      request.directory = dir.path();
      request.nameFilters = QStringList{QStringLiteral("Word-Dokument (*.docx)")};
      request.note = note;
      EXPECT_TRUE(UserInterfaceService::current()->chooseFile(request).isEmpty());
      EXPECT_EQ(promptShown, prompt);
      EXPECT_EQ(noteShown, note);
      EXPECT_TRUE(promptAbove);
    }
  }
}

TEST_F(GuiService, ProgressShowsAndReportsTheUsersCancel)
{
  auto progress = UserInterfaceService::current()->beginProgress({"Export", "Schreibe Zeilen", 10, true});
  // Each step delivers events while the export waits: the progress counts as an open loop.
  EXPECT_EQ(ModalLoops::openCount(), 1);
  progress->setValue(4);
  progress->setText("Zeile 4");
  QProgressDialog* dialog = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible())
      dialog = p;
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->value(), 4);
  EXPECT_EQ(dialog->labelText(), "Zeile 4");
  EXPECT_FALSE(progress->wasCancelled());
  QAbstractButton* cancel = button(dialog, "Abbrechen");
  ASSERT_NE(cancel, nullptr);
  cancel->click();
  EXPECT_TRUE(progress->wasCancelled());
  progress.reset();
  EXPECT_EQ(ModalLoops::openCount(), 0);
  for (QWidget* w : QApplication::topLevelWidgets())
    EXPECT_FALSE(qobject_cast<QProgressDialog*>(w));
}

// An import's notes of fifteen rows make a message taller than the screen: its text scrolls,
// whole, in a dialog that stays on the screen with its button, which Return presses, at both font
// sizes; a message of a few lines stays a message box.
TEST_F(GuiService, AMessageTallerThanTheScreenScrollsWithItsButtonOnIt)
{
  QStringList lines{
    QStringLiteral("Der Import wurde abgeschlossen, aber nicht jede Zeile wurde importiert."),
    QStringLiteral("19999 von 20000 Zeilen importiert: 19513 Personen neu angelegt, 1 schon vorhanden.")};
  for (int row = 217; row < 232; ++row)
    lines << QStringLiteral(
               "Zeile %1: Geburtsdatum „20.12.1965“ nicht übernommen (gespeichert ist „16.04.1965“); E-Mail "
               "(privat) „tobias.stroebele.%1@privat.example.org“ nicht übernommen (gespeichert ist "
               "„tobias.stroebele.15@privat.example.org“); Anschrift (privat) „Brückenstraße 56, 35390 Gießen“ "
               "nicht übernommen (gespeichert ist „Am Bürgerpark 120, 97070 Würzburg“); Funktion (Job) "
               "„Redakteur“ nicht übernommen (gespeichert ist „Volontär“); Auflage (Firma) „12.000 – 5 €“ "
               "nicht übernommen: keine Zahl.")
               .arg(row);
  const QString text = lines.join(u'\n');
  for (const int percent : UncutText::kFontPercents) {
    SCOPED_TRACE(percent);
    UncutText::ScopedFontSize font(percent);
    bool answered = false;
    answerNext([&](QWidget* dialog) {
      const QRect area = dialog->screen()->availableGeometry();
      EXPECT_TRUE(area.contains(dialog->geometry())) << dialog->geometry().height() << " > " << area.height();
      auto* scroll = dialog->findChild<QScrollArea*>();
      ASSERT_NE(scroll, nullptr);
      auto* label = qobject_cast<QLabel*>(scroll->widget());
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->text(), text);
      // Scrolled to its end, the text's last line stands in the view.
      QScrollBar* bar = scroll->verticalScrollBar();
      EXPECT_GT(bar->maximum(), 0);
      bar->setValue(bar->maximum());
      EXPECT_EQ(label->height() - bar->value(), scroll->viewport()->height());
      QAbstractButton* ok = button(dialog, QStringLiteral("Ok"));
      ASSERT_NE(ok, nullptr);
      EXPECT_TRUE(ok->isVisible());
      EXPECT_TRUE(area.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
      UncutText::expectUncut(dialog, QStringLiteral("LongMessage"));
      answered = true;
      QTest::keyClick(dialog, Qt::Key_Return);
    });
    UIStuff::gMessage(text);
    EXPECT_TRUE(answered);
  }
  QString shortShown;
  answerNext([&](QWidget* dialog) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    ASSERT_NE(box, nullptr);
    shortShown = box->text();
    QTest::keyClick(dialog, Qt::Key_Return);
  });
  UIStuff::gMessage(lines.mid(0, 3).join(u'\n'));
  EXPECT_EQ(shortShown, lines.mid(0, 3).join(u'\n'));
}

// A word wider than a message's lines (an import note's value of 310 digits) wraps inside the box,
// which stays on the screen, and every character of it is shown.
TEST_F(GuiService, AWordWiderThanTheBoxWrapsInsideItAndTheBoxStaysOnTheScreen)
{
  QString digits;
  for (int i = 0; i < 310; ++i)
    digits += QChar(u'0' + (i * 7 + 3) % 10);
  const QString note = QStringLiteral("Zeile 2: Auflage (Firma) „") + digits +
                       QStringLiteral("“ nicht übernommen: für eine ganze Zahl zu groß.");
  const QString text =
    QStringLiteral("Der Import wurde abgeschlossen, aber nicht jeder Wert wurde übernommen.\n") + note;
  for (const int percent : UncutText::kFontPercents) {
    SCOPED_TRACE(percent);
    UncutText::ScopedFontSize font(percent);
    for (const bool question : {false, true}) {
      SCOPED_TRACE(question ? "question" : "message");
      bool answered = false;
      answerNext([&](QWidget* dialog) {
        const QRect area = dialog->screen()->availableGeometry();
        EXPECT_TRUE(area.contains(dialog->frameGeometry())) << dialog->frameGeometry().width();
        auto* label = dialog->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(dialog->rect().contains(QRect(label->mapTo(dialog, QPoint()), label->size())));
        // Wrapped at the label's width, no line is wider than the label.
        const QRect lines =
          label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 1 << 20), Qt::TextWordWrap, label->text());
        EXPECT_LE(lines.width(), label->width());
        EXPECT_EQ(QString(label->text()).remove(QChar(0x200B)), text);
        // The breaks stay off what is copied: the number as it was given.
        QGuiApplication::clipboard()->clear();
        label->setSelection(0, int(label->text().size()));
        QTest::keySequence(label, QKeySequence::Copy);
        EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(digits));
        EXPECT_FALSE(QGuiApplication::clipboard()->text().contains(QChar(0x200B)));
        UncutText::expectUncut(dialog, QStringLiteral("LongWordMessage"));
        answered = true;
        QTest::keyClick(dialog, Qt::Key_Return);
      });
      if (question)
        UserInterfaceService::current()->confirm(
          {text, QString(), false, QStringLiteral("Ok"), QStringLiteral("Abbrechen"), nullptr, false});
      else
        UIStuff::gMessage(text);
      EXPECT_TRUE(answered);
    }
  }
}

// A question that names so many that a message box would not fit the screen scrolls in a dialog
// of its own, its buttons on the screen; Return and Escape answer as they answer in the message box
// a short question shows: the default keeps where the answer destroys, Escape cancels or says no.
TEST_F(GuiService, AQuestionTallerThanTheScreenScrollsAndItsKeysAnswerAsInAMessageBox)
{
  using Answer = UserInterfaceService::ConfirmAnswer;
  QStringList names;
  for (int i = 1; i <= 400; ++i)
    names << QStringLiteral("Jürgen-Ödön Bäcker-Müller %1").arg(i);
  const QString many = QStringLiteral("Ob die Mail an 400 Empfänger (") + names.join(QStringLiteral(", ")) +
                       QStringLiteral(") angekommen ist, ist ungewiss.");
  struct Case
  {
    const char* name;
    bool destroys;
    bool cancel;
    Answer onReturn;
    Answer onEscape;
  };
  const Case cases[] = {
    {"a plain question", false, false, Answer::Action, Answer::Alternate},
    {"one that destroys", true, false, Answer::Alternate, Answer::Alternate},
    {"one with a cancel button", false, true, Answer::Action, Answer::Cancel},
    {"one that destroys, with a cancel button", true, true, Answer::Cancel, Answer::Cancel},
  };
  for (const Case& c : cases)
    for (const QString& message : {many, QStringLiteral("Ob die Mail an Anna Muster angekommen ist, ist ungewiss.")})
      for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(std::string(c.name) + (message == many ? ", long" : ", short") +
                     (key == Qt::Key_Return ? ", Return" : ", Escape"));
        answerNext([&](QWidget* dialog) {
          const QRect area = dialog->screen()->availableGeometry();
          EXPECT_TRUE(area.contains(dialog->geometry())) << dialog->geometry().height() << " > " << area.height();
          EXPECT_EQ(dialog->findChild<QScrollArea*>() != nullptr, message == many);
          for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
            if (button->isVisible()) {
              EXPECT_TRUE(area.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())));
            }
          }
          QTest::keyClick(dialog, key);
        });
        const Answer answer = UserInterfaceService::current()->confirm(
          {message, QStringLiteral("Noch einmal gesendet, kann sie doppelt ankommen."), c.cancel,
           QStringLiteral("nicht noch einmal senden"), QStringLiteral("noch einmal senden"), nullptr, c.destroys});
        EXPECT_EQ(int(answer), int(key == Qt::Key_Return ? c.onReturn : c.onEscape));
      }
}
