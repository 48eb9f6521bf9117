// The company window's head fields, media figures and logo in real widgets over real companies:
// what the head fields write, the namesake check when the name is left, the company type that
// decides whether the media fields show, the figures typed and refused, and the logo from the
// menu through the save to a window opened anew.
#include "../db/DbTestSupport.h"
#include "AllRightsUser.h"
#include "PlainQuery.h"
#include "QStringPrinting.h"
#include "ScriptedPopupMenu.h"
#include "UncutText.h"
#include "WindowLogins.h"

#include "db/IF_CurrentUser.h"
#include "db/cID.h"
#include "model/Cacheable.h"
#include "model/cModel.h"
#include "model/companies/cCompany.h"
#include "model/companytypes/cCompanyType.h"
#include "model/companytypes/cCompanyTypesSelection.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "ui/controls/cAutoIconButton.h"
#include "ui/controls/cModelComboBox.h"
#include "ui/controls/cModelEditField.h"
#include "ui/controls/cModelTextArea.h"
#include "ui/controls/cModelcheckbox.h"
#include "ui/controls/cTabPanel.h"
#include "ui/windows/company/CompanyHeadFields.h"
#include "ui/windows/company/winCompany.h"
#include "ui/windows/company/winCompanyLayout.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <ostream>

namespace {

using ConfirmAnswer = UserInterfaceService::ConfirmAnswer;

using Rights = AllRightsUser;

// The order counts too: visible() keeps it, and the tests compare its result with this whole list.
const QStringList kMediaControls = {
  "TF_Auflage",     "ST_Auflage",    "ST_Erscheinungsweise", "cb_Erscheinungsweise",     "TF_Onlinevisits",
  "ST_Onlinevists", "TF_Reichweite", "ST_Reichweite",        "TF_AnzahlZuschauerHoerer", "ST_AnzahlZuschauerHoerer",
  "TF_Verlag",      "ST_Verlag"};

class winCompanyHead : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    WindowLogins::Connect();
    // Record classes do not know their windows; Show() gets one from this factory. The namesake
    // window that the program opens by itself needs it as well.
    cModel::setWindowFactory([](cModel& record) { return winCompany::MakeFor(record); });
  }
  static void TearDownTestSuite() { cModel::setWindowFactory({}); }
  void SetUp() override
  {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    winDetail::setFadeSeconds(0);
    mPreviousUser = IF_CurrentUser::install(std::make_shared<Rights>());
    // Drops cached records before and after each test, so that none is served rows remembered from
    // another test.
    Cacheable::Reset();
  }
  void TearDown() override
  {
    // Goes through all top-level windows, because a test may leave more open than the one it
    // showed. The list is a copy, so closing a window does not disturb the loop.
    for (QWidget* window : QApplication::topLevelWidgets())
      if (auto* detail = qobject_cast<winDetail*>(window)) {
        if (detail->hasUnsavedChanges())
          mUi->answerConfirm(ConfirmAnswer::Alternate);
        detail->close();
      }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The picker of the type test refers to a local variable of that test, which no longer exists
    // by now. It must not stay installed.
    cCompanyTypesSelection::setPicker({});
    Cacheable::Reset();
    IF_CurrentUser::install(mPreviousUser);
    QLocale::setDefault(mLocale);
  }

  // The extra columns and values are appended to the SQL as they stand, so both must start with a
  // comma and match in number: ", companytypes_id, auflage" goes with ", 51, 1234567".
  static qint64 company(const QString& name, const QString& columns = QString(), const QString& values = QString())
  {
    const qint64 id =
      plainValue("insert into companies (name" + columns + ") values ('" + name + "'" + values + ") returning id")
        .toLongLong();
    plainQuery("insert into companyunits (name, type, companies_id, parent_id) values ('Zentrale', 'Hauptstandort', " +
               QString::number(id) + ", 1)");
    return id;
  }
  // Opens the window the way the program does, from a record found by table name and id. The
  // result is null if the record's window is no winCompany, which the tests assert before going
  // on.
  static winCompany* show(qint64 id)
  {
    const std::shared_ptr<cModel> record = cModel::NewInstance(cCompany::kTableName(), id, false);
    record->Show();
    auto* window = dynamic_cast<winCompany*>(record->getInputWindow(false));
    if (window)
      QApplication::setActiveWindow(window);
    return window;
  }
  // The user's Tab into a control and out again to the next.
  static void enter(QWidget* control)
  {
    // A test may have opened a second window in the meantime, so the control's own window is made
    // active first; otherwise the focus would not arrive.
    QApplication::setActiveWindow(control->window());
    control->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
  }
  static void leave(winCompany* window)
  {
    // The language box serves as the place to go to, so this cannot be used to leave that box
    // itself.
    window->cb_sprachen()->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
  }
  static QStringList visible(winCompany* window, const QStringList& names)
  {
    QStringList shown;
    // Asks isHidden and not isVisible: a control on a tab page that is not in front is not
    // visible, though nobody has hidden it.
    for (const QString& name : names)
      if (!window->Layout().control(name)->isHidden())
        shown << name;
    return shown;
  }
  static QSize logoShown(winCompany* window)
  {
    const QPixmap logo = window->ImageWell1()->pixmap();
    // The empty size is invalid, so isValid() on the result tells whether a logo is shown at all.
    return logo.isNull() ? QSize() : logo.size();
  }

  std::shared_ptr<ScriptedUserInterfaceService> mUi = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService mScopedUi{mUi};
  std::shared_ptr<ScriptedPopupMenu> mMenu = std::make_shared<ScriptedPopupMenu>();
  PopupMenuPresenter::Scoped mScopedMenu{mMenu};
  std::shared_ptr<IF_CurrentUser> mPreviousUser;
  QLocale mLocale;
};

}  // namespace

TEST_F(winCompanyHead, TheHeadFieldsWriteTheCompany)
{
  const QPointer<winCompany> window = show(company("Kopf GmbH"));
  ASSERT_TRUE(window);
  EXPECT_FALSE(window->hasUnsavedChanges()) << "showing writes nothing";
  QStringList offered;
  for (int row = 0; row < window->cb_Briefanrede()->count(); ++row)
    offered << window->cb_Briefanrede()->itemText(row);
  EXPECT_EQ(offered, CompanyHeadFields::Briefanreden());
  EXPECT_EQ(offered.last(), "Muy Senora mía, muy Sr. mío:");

  // A salutation of one's own is stored as typed.
  enter(window->cb_Briefanrede());
  // The box is editable. Selecting the text first lets the typed salutation replace what stands
  // there instead of being added to it.
  window->cb_Briefanrede()->lineEdit()->selectAll();
  QTest::keyClicks(window->cb_Briefanrede(), QStringLiteral("Liebe Kopfleute"));
  EXPECT_EQ(window->Company()->Briefanrede(), "Liebe Kopfleute");
  EXPECT_TRUE(window->hasUnsavedChanges());

  // Ticking "Kunde" brings the projects page, unticking takes it away; "Lieferant" is a flag.
  const int pages = window->Tb_main()->count();
  // Clicks near the left edge, where the box with its tick is. A click in the middle, the default,
  // may miss box and label if the control is wider than both.
  QTest::mouseClick(window->cb_istKunde(), Qt::LeftButton, {}, QPoint(5, window->cb_istKunde()->height() / 2));
  EXPECT_TRUE(window->Company()->IstKunde());
  EXPECT_EQ(window->Tb_main()->count(), pages + 1);
  QTest::mouseClick(window->cb_istKunde(), Qt::LeftButton, {}, QPoint(5, window->cb_istKunde()->height() / 2));
  EXPECT_FALSE(window->Company()->IstKunde());
  EXPECT_EQ(window->Tb_main()->count(), pages);
  window->cb_istLieferant()->click();
  EXPECT_TRUE(window->Company()->IstLieferant());
  enter(window->cb_sprachen());
  QTest::keyClicks(window->cb_sprachen(), QStringLiteral("englisch"));
  EXPECT_EQ(window->Company()->Sprache(), "englisch");

  ASSERT_TRUE(window->Save());
  // Joined by ||, a single NULL would make the whole result NULL, so this also proves that all
  // four columns are filled. Booleans joined to text read true and false, not t and f.
  EXPECT_EQ(plainValue("select anrede_brief||','||istkunde||','||istlieferant||','||sprache from companies where id=" +
                       window->Company()->Id().stringValue()),
            "Liebe Kopfleute,false,true,englisch");
}

TEST_F(winCompanyHead, LeavingTheNameLooksForNamesakes)
{
  const qint64 own = company("Muster AG");
  const qint64 twin = company("Muster AG");
  const QPointer<winCompany> window = show(own);
  ASSERT_TRUE(window);

  // One visible namesake: asked; "Anzeigen" opens it in a window of its own.
  mUi->answerConfirm(ConfirmAnswer::Action);
  enter(window->TF_Bezeichnung());
  leave(window);
  // The opened window asks about its own namesake when its name field loses the focus.
  const auto askedIn = [this](QWidget* asker) {
    QStringList asked;
    for (const auto& question : mUi->confirmations())
      if (question.parent == asker)
        asked << question.message;
    return asked;
  };
  EXPECT_EQ(askedIn(window), QStringList{"Es gibt schon eine Firma dieses Namens."});
  // The window remembers the name it has looked up. That is why leaving the unchanged name a
  // second time, below, asks nothing.
  EXPECT_EQ(window->NameDoublettenChecked(), "Muster AG");
  winCompany* opened = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* other = qobject_cast<winCompany*>(widget); other && other != window && other->Company())
      opened = other;
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->Company()->Id().getAsInteger(), twin);
  EXPECT_TRUE(opened->isVisible());
  EXPECT_EQ(window->Company()->Id().getAsInteger(), own) << "the window keeps its company";
  EXPECT_FALSE(window->hasUnsavedChanges());

  // The same name again asks nothing; an empty name asks nothing.
  enter(window->TF_Bezeichnung());
  leave(window);
  window->TF_Bezeichnung()->setPlainText(QString());
  enter(window->TF_Bezeichnung());
  leave(window);
  EXPECT_EQ(askedIn(window).size(), 1);

  // Three namesakes: told how many.
  company("Dreifach KG");
  company("Dreifach KG");
  company("Dreifach KG");
  enter(window->TF_Bezeichnung());
  // The field was emptied above, so the typed text is the whole name.
  QTest::keyClicks(window->TF_Bezeichnung(), QStringLiteral("Dreifach KG"));
  leave(window);
  // Several namesakes are told in a message and not asked about, as there is no single company
  // that could be opened. The count of questions therefore stays at 1.
  ASSERT_EQ(mUi->windowMessages().size(), 1u);
  EXPECT_EQ(mUi->windowMessages().front().message, "Es gibt schon 3 Firmen dieses Namens.");
  EXPECT_EQ(askedIn(window).size(), 1);

  // Closing the window from the name field looks nothing up.
  enter(window->TF_Bezeichnung());
  // This name has a namesake in the database and differs from the one looked up last, so leaving
  // the field normally would ask. This makes the silence on closing meaningful.
  window->TF_Bezeichnung()->setPlainText(QStringLiteral("Muster AG"));
  mUi->answerConfirm(ConfirmAnswer::Alternate);
  // The QPointer becomes null once the window is deleted. The plain pointer keeps the address,
  // which is just compared with the askers and not followed.
  winCompany* const closing = window;
  window->close();
  QCoreApplication::processEvents();
  const QStringList asked = askedIn(closing);
  // The namesake question from the beginning and the one asked by closing.
  ASSERT_EQ(asked.size(), 2) << asked.join('\n').toStdString();
  EXPECT_FALSE(asked.back().contains("Firma dieses Namens")) << "only whether to save";
}

TEST_F(winCompanyHead, AMediumTypeShowsTheMediaFieldsWithTheirStoredFigures)
{
  const qint64 print =
    plainValue("insert into companytypes (name, parent_id) values ('Print', 51) returning id").toLongLong();
  const qint64 industry =
    plainValue("insert into companytypes (name, parent_id) values ('Industrie', 1) returning id").toLongLong();
  // An industrial company that nevertheless has media figures stored: hidden at first, they must
  // appear unchanged once the type becomes a medium.
  const qint64 id = company("Typwechsel GmbH", ", companytypes_id, auflage, verlag",
                            ", " + QString::number(industry) + ", 5000, 'Eigenverlag'");
  std::shared_ptr<cCompanyType> picked;
  // The picker replaces the selection dialog and returns what picked holds at that moment, so
  // assigning to picked changes the next answer. Null means that nothing was chosen.
  cCompanyTypesSelection::setPicker([&picked] { return picked; });
  const QPointer<winCompany> window = show(id);
  ASSERT_TRUE(window);
  const int notePage = winCompanyLayout::MediaDaten;
  EXPECT_TRUE(visible(window, kMediaControls).isEmpty());
  EXPECT_EQ(window->Tb_main()->tabText(notePage), "Notiz");

  // Nothing picked: nothing changes.
  emit window->BT_companytypesAssign()->evAction();
  EXPECT_FALSE(window->hasUnsavedChanges());

  picked = cCompanyType::NewInstance(cID(print, false));
  emit window->BT_companytypesAssign()->evAction();
  // Comparing with the full list proves that all media controls appear, labels included.
  EXPECT_EQ(visible(window, kMediaControls), kMediaControls);
  EXPECT_EQ(window->Tb_main()->tabText(notePage), "Notiz/Media-Daten");
  EXPECT_EQ(window->TF_Auflage()->text(), "5.000") << "the stored figures come back";
  EXPECT_EQ(window->TF_Verlag()->text(), "Eigenverlag");
  EXPECT_EQ(window->TF_CompanyType()->text(), "Medien/Print");
  EXPECT_TRUE(window->hasUnsavedChanges());

  picked = cCompanyType::NewInstance(cID(industry, false));
  emit window->BT_companytypesAssign()->evAction();
  EXPECT_TRUE(visible(window, kMediaControls).isEmpty());
  EXPECT_EQ(window->Tb_main()->tabText(notePage), "Notiz");
  // Switching the type hides the fields without clearing them, so a type chosen by mistake costs
  // no figures.
  EXPECT_EQ(window->Company()->Auflage(), 5000) << "hidden figures stay in the record";
  ASSERT_TRUE(window->Save());
  EXPECT_EQ(plainValue("select companytypes_id||','||auflage from companies where id=" + QString::number(id)),
            QString::number(industry) + ",5000");
}

TEST_F(winCompanyHead, FiguresAreTypedAsNumbersAndRefusedOtherwise)
{
  const qint64 id = company("Zahlen Verlag", ", companytypes_id, reichweite", ", 51, 7000");
  const QPointer<winCompany> window = show(id);
  ASSERT_TRUE(window);
  // Widgets on a page that is not in front cannot take the focus, so the media page is brought
  // forward before anything is typed.
  window->Tb_main()->setCurrentIndex(winCompanyLayout::MediaDaten);
  EXPECT_EQ(window->TF_Reichweite()->text(), "7.000");

  enter(window->TF_Auflage());
  window->TF_Auflage()->selectAll();
  QTest::keyClicks(window->TF_Auflage(), QStringLiteral("1234567"));
  // Entering the next field is what leaves the first and triggers its grouping.
  enter(window->TF_Reichweite());
  EXPECT_EQ(window->TF_Auflage()->text(), "1.234.567");
  EXPECT_EQ(window->Company()->Auflage(), 1234567);

  window->TF_Reichweite()->selectAll();
  QTest::keyClicks(window->TF_Reichweite(), QStringLiteral("abc"));
  enter(window->TF_Onlinevisits());
  ASSERT_EQ(mUi->messages().size(), 1u);
  EXPECT_TRUE(
    mUi->messages().front().message.startsWith("Bitte korrigieren Sie das Feld „Reichweite“: „abc“ ist "
                                               "keine Zahl."))
    << mUi->messages().front().message.toStdString();
  // Unlike the small window of the field's own test, this window leaves the wrong text standing,
  // names the field in its message and blocks saving until it is corrected.
  EXPECT_EQ(window->TF_Reichweite()->text(), "abc") << "kept to be corrected";
  EXPECT_FALSE(window->Save()) << "nothing is written while it holds no number";
  EXPECT_EQ(mUi->messages().size(), 2u);
  // Saving is refused as a whole: the valid 1234567 in the other field has not reached the
  // database either, and its column still holds 0.
  EXPECT_EQ(plainValue("select auflage||','||reichweite from companies where id=" + QString::number(id)), "0,7000");

  enter(window->TF_Reichweite());
  window->TF_Reichweite()->selectAll();
  // The user may type the grouping dots too; 7.000 is read as 7000, not as a fraction.
  QTest::keyClicks(window->TF_Reichweite(), QStringLiteral("7.000"));
  ASSERT_TRUE(window->Save());
  EXPECT_EQ(plainValue("select auflage||','||reichweite from companies where id=" + QString::number(id)),
            "1234567,7000");
}

TEST_F(winCompanyHead, TheLogoSurvivesSaveAndReload)
{
  QTemporaryDir folder;
  QImage picture(1300, 650, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  QPainter(&picture).fillRect(0, 0, 650, 650, Qt::red);
  const QString path = folder.filePath("logo.png");
  ASSERT_TRUE(picture.save(path, "PNG"));
  const qint64 id = company("Bildmarke AG", ", companytypes_id, auflage", ", 51, 1234567");

  QPointer<winCompany> window = show(id);
  ASSERT_TRUE(window);
  EXPECT_FALSE(logoShown(window).isValid());
  // Menu choice and file are both scripted before the button's signal is emitted, because the
  // handler runs through menu and dialog at once.
  mMenu->choose("Foto zuteilen");
  mUi->answerFile(path);
  emit window->cAutoIconButton1()->evAction();
  EXPECT_EQ(mMenu->menus.back().texts(), QStringList{"Foto zuteilen"});
  // The well shows the fitted logo straight away, before anything is saved.
  EXPECT_EQ(logoShown(window), QSize(130, 65));
  EXPECT_TRUE(window->hasUnsavedChanges());
  ASSERT_TRUE(window->Save());
  window->close();
  // Deletes the closed window now, so that show() below has to build a new one and the logo seen
  // there cannot be left over from the old widgets.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  window = show(id);
  ASSERT_TRUE(window);
  EXPECT_EQ(logoShown(window), QSize(130, 65));
  EXPECT_EQ(window->ImageWell1()->pixmap().toImage().pixelColor(120, 30), QColor(Qt::blue));
  // The media page is in front during the check for cut-off text, so its labels and figures are
  // laid out when they are measured.
  window->Tb_main()->setCurrentIndex(winCompanyLayout::MediaDaten);
  UncutText::expectUncut(window, QStringLiteral("winCompanyHead-logo"));
  mMenu->choose("Foto löschen");
  emit window->cAutoIconButton1()->evAction();
  EXPECT_EQ(mMenu->menus.back().texts(), (QStringList{"Foto zuteilen", "Foto löschen"}));
  EXPECT_FALSE(logoShown(window).isValid());
  ASSERT_TRUE(window->Save());
  EXPECT_EQ(plainValue("select picture is null from companies where id=" + QString::number(id)), "t");
  // Opens the menu once more and dismisses it, just to read what it offers after the removal was
  // saved.
  mMenu->dismiss();
  emit window->cAutoIconButton1()->evAction();
  EXPECT_EQ(mMenu->menus.back().texts(), QStringList{"Foto zuteilen"});
}
