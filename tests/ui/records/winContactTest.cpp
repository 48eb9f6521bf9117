// The contact window in real widgets over stored contacts: the frame and the note area that takes
// the height, one contact edited and saved, a batch of new contacts sharing subject and type and
// stored in one transaction, the customer list, the exchange of the two sides and the stored mail
// handed to the desktop from a private folder.
#include "../db/DbTestSupport.h"
#include "EdgeGrid.h"
#include "QStringPrinting.h"
#include "RecordWindowsClosed.h"
#include "UncutText.h"
#include "WindowLogins.h"

#include "db/IF_CurrentUser.h"
#include "db/cModelIDSelection.h"
#include "db/cUnitOfWork.h"
#include "model/Cacheable.h"
#include "model/contactpartners/cContactPartnerSelection.h"
#include "model/contacts/cContact.h"
#include "model/contacts/cContactSelection.h"
#include "model/documents/cDocument.h"
#include "platform/RecordingDesktopLauncher.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "ui/controls/cDateField.h"
#include "ui/controls/cLinkLabel.h"
#include "ui/controls/cModelEditField.h"
#include "ui/controls/cModelPopup.h"
#include "ui/controls/cModelTextArea.h"
#include "ui/controls/cModelcheckbox.h"
#include "ui/controls/cTimeField.h"
#include "ui/windows/detail/RecordWindows.h"
#include "ui/windows/detail/ToolbarExtensions.h"
#include "ui/windows/records/TB_MVC_Contact.h"
#include "ui/windows/records/winContact.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kPersonen = QStringLiteral("personen");

class Rights : public IF_CurrentUser
{
public:
  bool MayUpdateModel(IF_Model&, bool) override { return true; }
  bool MayCreateModel(IF_Model&, bool) override { return true; }
  bool MayDeleteModel(IF_Model&, bool) override { return true; }
  std::optional<cModelID> UserModelID() override { return user; }
  std::optional<cID> PersonID() override { return person; }
  QString Bezeichnung(bool) const override { return QStringLiteral("Erika Eigen"); }
  std::optional<cModelID> user;
  std::optional<cID> person;
};

qint64 id(const QString& sql) { return plainValue(sql).toLongLong(); }
QString number(qint64 n) { return QString::number(n); }

class winContactTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    WindowLogins::Connect();
    RecordWindows::Register(cContact::kTableName(), &winContact::MakeFor);
    cModel::setWindowFactory([](cModel& record) { return RecordWindows::Make(record); });
    winContact::setCustomerNameSource([] { return QStringLiteral("Eigene Agentur"); });
  }
  static void TearDownTestSuite()
  {
    cModel::setWindowFactory({});
    RecordWindows::Register(cContact::kTableName(), {});
    winContact::setCustomerNameSource({});
    winContact::setSendingOpener({});
  }
  void SetUp() override
  {
    winDetail::setFadeSeconds(0);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The login's own person: the server makes a contact private to the login's person only.
    mRights->person = cID(WindowLogins::Get(WindowLogins::Kind::AllRights).person, false);
    mRights->user = cModelID(cTable(kPersonen), *mRights->person);
    mPreviousUser = IF_CurrentUser::install(mRights);
    Cacheable::Reset();
    mAnna = person("Anna", "Muster");
  }
  void TearDown() override
  {
    closeRecordWindows(*mUi);
    Cacheable::Reset();
    IF_CurrentUser::install(mPreviousUser);
  }

  static qint64 person(const QString& vorname, const QString& nachname)
  {
    return id("insert into personen (vorname, nachname) values ('" + vorname + "', '" + nachname + "') returning id");
  }
  // A stored outgoing contact to the person.
  static qint64 contact(qint64 personId, const QString& name, const QString& more = QString(),
                        const QString& moreValues = QString())
  {
    return id("insert into contacts (to_table, personen_id, name, datetimesentonat, contacttype_id, notiz" + more +
              ") values ('personen', " + number(personId) + ", '" + name + "', '2026-03-10 09:15', 1, 'alt'" +
              moreValues + ") returning id");
  }
  // A stored delivery record of a mass e-mail handed to the mail program and not sent since.
  static qint64 handedOver(qint64 personId, const QString& name)
  {
    return id(
      "insert into contacts (to_table, personen_id, name, handedovertoclientat, contacttype_id) values "
      "('personen', " +
      number(personId) + ", '" + name + "', '2026-03-12 16:40', 6) returning id");
  }
  static QString column(qint64 contactId, const QString& columns)
  {
    return plainValue("select " + columns + " from contacts where id=" + number(contactId));
  }
  static winContact* open(qint64 contactId)
  {
    cModel::NewInstance(cContact::kTableName(), contactId, false)->Show();
    winContact* found = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* window = qobject_cast<winContact*>(widget);
          window && !window->IsClosing() && window->Contact() && window->Contact()->Id().getAsInteger() == contactId)
        found = window;
    if (found) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(found));
      QApplication::setActiveWindow(found);
    }
    return found;
  }
  static QAction* saveItem(winContact* window) { return window->getSaveToolButton(); }

  std::shared_ptr<Rights> mRights = std::make_shared<Rights>();
  std::shared_ptr<ScriptedUserInterfaceService> mUi = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService mScopedUi{mUi};
  std::shared_ptr<RecordingDesktopLauncher> mDesktop = std::make_shared<RecordingDesktopLauncher>();
  ScopedDesktopLauncher mScopedDesktop{mDesktop};
  std::shared_ptr<IF_CurrentUser> mPreviousUser;
  qint64 mAnna = 0;
};

}  // namespace

// The width never changes, the height stays between 484 and 700, and the note area takes what the
// height gives; the fields above it keep their places.
TEST_F(winContactTest, FrameFixesTheWidthAndTheNoteTakesTheHeight)
{
  auto* window = winDetail::Make<winContact>();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  EXPECT_EQ(window->windowTitle(), "Kontakt");
  EXPECT_EQ(window->LS_von->text(), "LS_von");
  EXPECT_EQ(window->LS_an->text(), "LS_an");
  EXPECT_EQ(window->TF_Betreff->geometry().topLeft(), QPoint(20, 39));
  EXPECT_EQ(window->TF_Betreff->width(), 465);
  QWidget* content = window->centralWidget();
  const int bar = window->height() - content->height();
  EXPECT_EQ(content->size(), QSize(505, 508));
  struct Case
  {
    int asked;
    int height;
    int note;
  };
  for (const Case& c :
       {Case{400, 484, 80}, Case{484, 484, 80}, Case{508, 508, 104}, Case{700, 700, 296}, Case{900, 700, 296}}) {
    SCOPED_TRACE(c.asked);
    window->resize(700, c.asked + bar);
    QCoreApplication::processEvents();
    EXPECT_EQ(content->size(), QSize(505, c.height));
    EXPECT_EQ(window->TF_Notiz->height(), c.note);
    EXPECT_EQ(window->TF_Notiz->y(), 384);
    EXPECT_EQ(window->PU_ContactType->y(), 322);
  }
  // Subject, customer, date, time, type, the button, the note, the check box; no label between.
  QStringList order;
  QWidget* at = window->TF_Betreff;
  for (int i = 0; i < 8; ++i, at = at->nextInFocusChain()) {
    while (at->focusPolicy() == Qt::NoFocus || !at->isVisibleTo(window))
      at = at->nextInFocusChain();
    order << at->objectName();
  }
  EXPECT_EQ(order.join(' '),
            "TF_Betreff pu_customer TF_Date TF_Time PU_ContactType PB_ShowMail TF_Notiz "
            "cb_ForMyEyesOnly");
}

TEST_F(winContactTest, NoTextIsCutAndTheControlsLineUpAtNormalAndLargerFonts)
{
  const qint64 stored = contact(mAnna, "Anruf");
  const qint64 handed = handedOver(mAnna, "Rundmail");
  for (const int percent : UncutText::kFontPercents) {
    const UncutText::ScopedFontSize size(percent);
    for (const qint64 shown : {stored, handed}) {
      winContact* window = open(shown);
      ASSERT_NE(window, nullptr);
      UncutText::expectUncut(window,
                             shown == stored ? QStringLiteral("winContact") : QStringLiteral("winContact-handed-over"));
      EXPECT_EQ(EdgeGrid::nearMisses(window).join(QStringLiteral("\n")).toStdString(), "") << percent;
      window->close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
}

// A delivery record whose draft went to the mail program, or whose mail may have arrived, has no
// sent time for the date fields; the window says how far the mail got and since when. A sent one,
// and one sent after a hand-over, do not.
TEST_F(winContactTest, ADeliveryRecordWithoutASentTimeSaysHowFarItsMailGot)
{
  const qint64 uncertain = handedOver(mAnna, "Rundmail ungewiss");
  plainValue("update contacts set handedovertoclientat = null, deliveryuncertainat = '2026-03-14 09:30' where id = " +
             number(uncertain) + " returning id");
  const qint64 handed = handedOver(mAnna, "Rundmail");
  // Every login reads the same state, also those that may change none of these records.
  using Kind = WindowLogins::Kind;
  for (const auto& [kind, login] : {std::pair{Kind::AllRights, "all rights"}, std::pair{Kind::ReadOnly, "read-only"},
                                    std::pair{Kind::OwnRecordsOnly, "own records only"}}) {
    SCOPED_TRACE(login);
    IF_CurrentUser::install(WindowLogins::User(kind));
    Cacheable::Reset();
    for (const auto& [record, text] : {std::pair{handed, "an das Mailprogramm übergeben am 12.03.2026 um 16:40"},
                                       std::pair{uncertain, "Zustellung ungewiss seit 14.03.2026 um 09:30"}}) {
      SCOPED_TRACE(text);
      winContact* window = open(record);
      ASSERT_NE(window, nullptr);
      EXPECT_TRUE(window->ST_DeliveryState->isVisible());
      EXPECT_EQ(window->ST_DeliveryState->text(), text);
      EXPECT_EQ(window->TF_Date->text(), "");
      EXPECT_FALSE(saveItem(window)->isEnabled()) << "opening it changes nothing";
    }
    closeRecordWindows(*mUi);
  }
  WindowLogins::Connect();
  IF_CurrentUser::install(mRights);
  Cacheable::Reset();

  const qint64 sentAfter = handedOver(mAnna, "Rundmail gesendet");
  plainValue("update contacts set datetimesentonat = '2026-03-13 09:00' where id = " + number(sentAfter) +
             " returning id");
  for (const qint64 sent : {contact(mAnna, "Anruf"), sentAfter}) {
    winContact* other = open(sent);
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->ST_DeliveryState->isVisibleTo(other));
    EXPECT_FALSE(other->TF_Date->text().isEmpty());
  }
}

// A stored contact opens clean with its values; a typed note enables saving and is what psql reads.
TEST_F(winContactTest, StoredContactOpensCleanAndSavesTheNote)
{
  const qint64 stored = contact(mAnna, "Anruf Messe");
  winContact* window = open(stored);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->TF_Betreff->text(), "Anruf Messe");
  EXPECT_EQ(window->TF_Date->text(), "10.03.2026");
  EXPECT_EQ(window->TF_Time->text(), "09:15");
  EXPECT_EQ(window->LS_an->text(), "Anna Muster");
  EXPECT_EQ(window->LS_an->ModelID()->stringValue(), "personen:" + number(mAnna));
  EXPECT_EQ(window->pu_customer->currentIndex(), 0);
  EXPECT_EQ(window->pu_customer->currentText(), "Eigene Agentur");
  EXPECT_TRUE(window->PB_ShowMail->isHidden());
  ASSERT_NE(saveItem(window), nullptr);
  EXPECT_FALSE(saveItem(window)->isEnabled());
  EXPECT_EQ(window->getModel(true), window->getModel(false));

  window->TF_Notiz->setFocus();
  window->TF_Notiz->selectAll();
  window->TF_Notiz->insertPlainText("Rückruf am Montag");
  EXPECT_TRUE(saveItem(window)->isEnabled());
  saveItem(window)->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(column(stored, "notiz"), "Rückruf am Montag");
  EXPECT_EQ(column(stored, "coalesce(customers_id::text, 'null')"), "null");
}

// The date field writes the date with the time field's hour and minute; a text that is no date
// changes nothing but still counts as a change.
TEST_F(winContactTest, DateAndTimeComposeTheMoment)
{
  const qint64 stored = contact(mAnna, "Termin");
  winContact* window = open(stored);
  ASSERT_NE(window, nullptr);
  window->TF_Date->setText("kein Datum");
  EXPECT_EQ(window->Contact()->DateTimeSentOnAt(), QDateTime(QDate(2026, 3, 10), QTime(9, 15)));
  EXPECT_TRUE(saveItem(window)->isEnabled());
  window->TF_Date->setText("24.12.2026");
  EXPECT_EQ(window->Contact()->DateTimeSentOnAt(), QDateTime(QDate(2026, 12, 24), QTime(9, 15)));
  ASSERT_TRUE(window->Save());
  EXPECT_EQ(column(stored, "datetimesentonat::text"), "2026-12-24 09:15:00");
}

// A new contact made with a moment of its own (a mail taken in, a call noted afterwards) keeps it
// in the window and on the server; one made without gets the present one.
TEST_F(winContactTest, ANewContactKeepsItsOwnMoment)
{
  cModelIDSelection ids;
  ids.AddModelId(cModelID(cTable(kPersonen), cID(mAnna, false)));
  const auto anna = cContactPartnerSelection::NewInstanceForModelIDSelection(ids)->getContactPartnerForIndex(0);
  ASSERT_TRUE(anna);
  const auto noted = cContact::New(nullptr, anna, cContact::kEMail);
  noted->setDateTimeSentOnAt(QDateTime(QDate(2026, 2, 1), QTime(9, 30)));
  noted->setBezeichnung(QStringLiteral("Nachgetragen"));
  noted->Show();
  winContact* window = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* shown = qobject_cast<winContact*>(widget); shown && !shown->IsClosing() && shown->Contact() == noted)
      window = shown;
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->TF_Date->text(), "01.02.2026");
  EXPECT_EQ(window->TF_Time->text(), "09:30");
  ASSERT_TRUE(window->Save());
  EXPECT_EQ(column(noted->Id().getAsInteger(), "datetimesentonat::text"), "2026-02-01 09:30:00");
  window->close();

  const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
  const auto now = cContact::New(nullptr, anna, cContact::kEMail);
  now->setDateTimeSentOnAt(std::nullopt);
  now->Show();
  ASSERT_TRUE(now->DateTimeSentOnAt());
  EXPECT_GE(*now->DateTimeSentOnAt(), before);
}

// A batch, even of one record, and a contact opened alone have nothing to step to: "Voriger" and
// "Nächster" are off.
TEST_F(winContactTest, NothingToStepToLeavesPreviousAndNextOff)
{
  cModelIDSelection ids;
  ids.AddModelId(cModelID(cTable(kPersonen), mAnna));
  const auto recipients = cContactPartnerSelection::NewInstanceForModelIDSelection(ids);
  const auto batch =
    cContactSelection::NewInstanceOfUnsavedContactsForContactPartnerSelection(*recipients, cContact::kEMail);
  ASSERT_EQ(batch->Count(), 1);
  winContact* const windows[] = {winContact::OpenBatch(batch), open(contact(mAnna, "Einzeln"))};
  for (winContact* window : windows) {
    ASSERT_NE(window, nullptr);
    for (const char* name : {"TI_Previous", "TI_Next"}) {
      QAction* item = ToolbarExtensions::getToolbarItemForName(window->TBar, QString::fromLatin1(name));
      ASSERT_NE(item, nullptr) << name;
      EXPECT_FALSE(item->isEnabled()) << name;
    }
  }
}

// Three recipients make three new contacts: the window shows the count, is dirty at once, copies
// subject, type, date, customer and visibility to all three, and one save stores all three in one
// transaction.
TEST_F(winContactTest, BatchSharesSubjectAndTypeAndSavesInOneTransaction)
{
  cModelIDSelection ids;
  for (qint64 partner : {mAnna, person("Ben", "Neu"), person("Cleo", "Drei")})
    ids.AddModelId(cModelID(cTable(kPersonen), partner));
  const auto recipients = cContactPartnerSelection::NewInstanceForModelIDSelection(ids);
  const auto batch =
    cContactSelection::NewInstanceOfUnsavedContactsForContactPartnerSelection(*recipients, cContact::kEMail);
  ASSERT_EQ(batch->Count(), 3);
  winContact* window = winContact::OpenBatch(batch);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  QApplication::setActiveWindow(window);
  EXPECT_EQ(window->LS_an->text(), "3 Empfänger");
  EXPECT_FALSE(window->LS_an->ModelID());
  EXPECT_EQ(window->LS_von->text(), "Erika Eigen");
  EXPECT_TRUE(window->PB_ShowMail->isHidden());
  EXPECT_TRUE(saveItem(window)->isEnabled());

  window->TF_Betreff->setFocus();
  QTest::keyClicks(window->TF_Betreff, "Pressemappe");
  ASSERT_EQ(window->TF_Betreff->text(), "Pressemappe");
  ASSERT_EQ(window->Contact()->Bezeichnung(false), "Pressemappe");
  const int letter = window->PU_ContactType->FindID(cID(cContact::kSerialLetter, false), 0);
  ASSERT_GE(letter, 0);
  window->PU_ContactType->setCurrentIndex(letter);
  window->TF_Date->setText("01.02.2026");
  const qint64 customer = id("insert into companies (name, istkunde) values ('Stapelkunde " +
                             QString::number(QDateTime::currentMSecsSinceEpoch()) + "', true) returning id");
  window->pu_customer_Open();
  window->pu_customer->setCurrentIndex(window->pu_customer->FindID(cID(customer, false), 0));
  window->cb_ForMyEyesOnly->click();
  for (qint64 i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(batch->getContactForIndex(i)->Bezeichnung(false), "Pressemappe");
    EXPECT_EQ(batch->getContactForIndex(i)->ContactTypeId(), cContact::kSerialLetter);
  }
  for (qint64 i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(batch->getContactForIndex(i)->DateTimeSentOnAt()->date(), QDate(2026, 2, 1));
    EXPECT_EQ(batch->getContactForIndex(i)->CustomersID()->getAsInteger(), customer);
    EXPECT_TRUE(batch->getContactForIndex(i)->VisibleOnlyToCurUser());
  }

  ASSERT_TRUE(window->Save());
  QStringList idsText;
  for (const auto& one : batch->getAsArray())
    idsText << number(one->Id().getAsInteger());
  const QString in = " where id in (" + idsText.join(',') + ")";
  EXPECT_EQ(plainValue("select count(*) from contacts" + in + " and name='Pressemappe' and contacttype_id=7"), "3");
  // One transaction: every row carries the same creating transaction id.
  EXPECT_EQ(plainValue("select count(distinct xmin::text) from contacts" + in), "1");
  EXPECT_EQ(plainValue("select count(*) from contacts" + in +
                       " and datetimesentonat::date = '2026-02-01' and "
                       "customers_id = " +
                       number(customer) + " and visible_only_to_person_id is not null"),
            "3");
}

// The customer list: the installation's own organisation first, then each customer the user may
// see once by its name without case (the lower id), no company that is no customer.
TEST_F(winContactTest, CustomerListAndTheChosenCustomerIsStored)
{
  const QString tag = QString::number(QDateTime::currentMSecsSinceEpoch());
  const qint64 lower = id("insert into companies (name, istkunde) values ('Kunde " + tag + "', true) returning id");
  id("insert into companies (name, istkunde) values ('KUNDE " + tag + "', true) returning id");
  id("insert into companies (name, istkunde) values ('Lieferant " + tag + "', false) returning id");
  const qint64 stored = contact(mAnna, "Angebot");
  winContact* window = open(stored);
  ASSERT_NE(window, nullptr);
  cModelPopup* customers = window->pu_customer;
  EXPECT_EQ(customers->itemText(0), "Eigene Agentur");
  QStringList ours;
  for (int row = 1; row < customers->count(); ++row)
    if (customers->itemText(row).endsWith(tag))
      ours << customers->itemText(row) + "=" + number(customers->getID(row)->getAsInteger());
  EXPECT_EQ(ours, QStringList{"Kunde " + tag + "=" + number(lower)});

  customers->setFocus();
  customers->setCurrentIndex(customers->FindID(cID(lower, false), 0));
  window->TF_Betreff->setFocus();
  ASSERT_TRUE(window->Save());
  EXPECT_EQ(column(stored, "customers_id"), number(lower));
  EXPECT_EQ(window->Contact()->CustomersName(), "Kunde " + tag);
}

// Exchanging the sides keeps the partner and turns the direction; twice restores it.
TEST_F(winContactTest, ExchangingSenderAndReceiverKeepsThePartner)
{
  const qint64 stored = contact(mAnna, "Brief");
  winContact* window = open(stored);
  ASSERT_NE(window, nullptr);
  window->TBar->actions().at(3)->trigger();
  EXPECT_EQ(window->LS_von->text(), "Anna Muster");
  window->TBar->actions().at(3)->trigger();
  EXPECT_EQ(window->LS_an->text(), "Anna Muster");
  window->TBar->actions().at(3)->trigger();
  ASSERT_TRUE(window->Save());
  EXPECT_EQ(column(stored, "inbound::text || ' ' || to_table || ':' || personen_id"), "true personen:" + number(mAnna));
}

// "E-Mail anzeigen" writes the stored mail under a file name made from the subject into a folder
// of this user only and hands that path to the desktop; a mass e-mail's copy opens its sending.
TEST_F(winContactTest, ShowMailHandsTheStoredMailToTheDesktop)
{
  const QByteArray raw = "From: a@example.org\r\nSubject: x\r\n\r\nHallo\r\n";
  const qint64 document =
    id("insert into documents (name, filetype, data, size_in_bytes) values ('mail.eml', 'message/rfc822', '" +
       QString::fromLatin1(cDocument::EncodeData(raw)) + "', " + number(raw.size()) + ") returning id");
  const qint64 stored = contact(mAnna, "Re: Q1/Q2 ../Bericht");
  plainValue("update contacts set contacttype_id=3, emailsourcedocument_id=" + number(document) +
             " where id=" + number(stored));
  winContact* window = open(stored);
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->PB_ShowMail->isHidden());
  QTest::mouseClick(window->PB_ShowMail, Qt::LeftButton);
  ASSERT_EQ(mDesktop->calls.size(), 1);
  EXPECT_EQ(mDesktop->calls[0].first, RecordingDesktopLauncher::Action::Open);
  const QFileInfo opened(mDesktop->calls[0].second);
  EXPECT_EQ(opened.fileName(), "ReQ1Q2..Bericht.eml");
  EXPECT_EQ(QFile(opened.absolutePath()).permissions() &
              (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeGroup | QFileDevice::ExeOther),
            QFileDevice::Permissions());
  QFile file(opened.absoluteFilePath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), raw);
  file.close();
  QDir(opened.absolutePath()).removeRecursively();

  // A mass e-mail's copy without a stored mail: its sending opens with this contact.
  const qint64 mailing = contact(mAnna, "Herbst-News");
  plainValue("update contacts set contacttype_id=6 where id=" + number(mailing));
  std::shared_ptr<cContact> asked;
  winContact::setSendingOpener([&](const std::shared_ptr<cContact>& one) { asked = one; });
  winContact* copy = open(mailing);
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->PB_ShowMail->isHidden());
  QTest::mouseClick(copy->PB_ShowMail, Qt::LeftButton);
  ASSERT_TRUE(asked);
  EXPECT_EQ(asked->Id().getAsInteger(), mailing);
  EXPECT_EQ(mDesktop->calls.size(), 1);
}

// Names for the stored mail: nothing that leaves the folder or hides a control character, short
// enough for every file system, never one that is taken.
TEST(winContactMailFileName, SanitisedAndUnique)
{
  QTemporaryDir folder;
  const QDir dir(folder.path());
  struct Case
  {
    const char* subject;
    const char* name;
  };
  for (const Case& c : {Case{"Pressemitteilung", "Pressemitteilung.eml"}, Case{"", ".eml"}}) {
    SCOPED_TRACE(c.subject);
    EXPECT_EQ(winContact::MailFileName(QString::fromUtf8(c.subject), dir), QString::fromUtf8(c.name));
  }
  for (const QString& subject :
       {QStringLiteral("../../etc/passwd"), QStringLiteral("a\\b/c\nd\te\x01"), QString(400, QLatin1Char('x'))}) {
    SCOPED_TRACE(subject.toStdString());
    const QString name = winContact::MailFileName(subject, dir);
    EXPECT_FALSE(name.contains('/'));
    EXPECT_FALSE(name.contains('\\'));
    EXPECT_TRUE(std::none_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x20; }));
    EXPECT_LE(name.toUtf8().size(), 255);
    EXPECT_TRUE(name.endsWith(".eml"));
  }
  QFile taken(dir.filePath("Bericht.eml"));
  ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
  taken.close();
  EXPECT_EQ(winContact::MailFileName("Bericht", dir), "Bericht-2.eml");
}
