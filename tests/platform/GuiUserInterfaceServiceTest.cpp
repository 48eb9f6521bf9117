// The widget implementation of the user-interface service: file choosers and progress.
#include "ModalDialogDriver.h"
#include "UncutText.h"

#include "foundation/ModalLoops.h"
#include "foundation/UIStuff.h"
#include "platform/gui/GuiUserInterfaceService.h"

#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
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
  const QString chosen = UIStuff::vCardOpenDialog("vCard importieren", "Importieren", dir.path());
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

// A note of the request stands in the dialog, whole at both font sizes: the serial-letter chooser
// tells there which fields a template may hold.
TEST_F(GuiService, TheRequestsNoteStandsInTheDialogUncut)
{
  const QString note = QStringLiteral(
    "Die Vorlage kann die Felder «Anschrift» und «Briefanrede» enthalten; "
    "«Anschrift» muss mindestens einmal vorkommen.");
  for (const int percent : UncutText::kFontPercents) {
    SCOPED_TRACE(percent);
    UncutText::ScopedFontSize font(percent);
    QString shown;
    answerNext([&](QWidget* widget) {
      auto* dialog = qobject_cast<QFileDialog*>(widget);
      ASSERT_NE(dialog, nullptr);
      dialog->resize(dialog->sizeHint());
      if (const auto* label = dialog->findChild<QLabel*>(QStringLiteral("FileRequestNote")))
        shown = label->isVisible() ? label->text() : QString();
      UncutText::expectUncut(dialog, QStringLiteral("FileRequestNote"));
      static_cast<QDialog*>(dialog)->reject();
    });
    UserInterfaceService::FileRequest request;
    request.title = QStringLiteral("Lokalisieren Sie die Serienbrief-Vorlage.");
    request.directory = dir.path();
    request.nameFilters = QStringList{QStringLiteral("Word-Dokument (*.docx)")};
    request.note = note;
    EXPECT_TRUE(UserInterfaceService::current()->chooseFile(request).isEmpty());
    EXPECT_EQ(shown, note);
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
