// A clipping's journalist opened from its window the way the program opens records: the window's
// button, its menu, and the person window the application's record windows make for a job or a
// person. The logins that may not change the clipping find the button off.
#include "LoggedInWindows.h"
#include "ScriptedPopupMenu.h"
#include "ShownWindows.h"

#include "model/jobs/cJob.h"
#include "model/persons/cPerson.h"
#include "ui/controls/cAutoIconButton.h"
#include "ui/windows/person/winPerson.h"
#include "ui/windows/records/winClipping.h"

#include <QLineEdit>
#include <QTest>

namespace {

using Kind = WindowLogins::Kind;

QString number(qint64 n) { return QString::number(n); }
qint64 made(PGconn* as, const QString& sql) { return sqlValue(as, sql).toLongLong(); }

class ClippingJournalist : public LoggedInWindows
{
protected:
  // The button pressed and the menu's entry chosen.
  void choose(winClipping& window, const QString& entry)
  {
    menus->choose(entry);
    QTest::mousePress(window.BT_AssignJournalist(), Qt::LeftButton);
  }

  std::shared_ptr<ScriptedPopupMenu> menus = std::make_shared<ScriptedPopupMenu>();
  PopupMenuPresenter::Scoped installedMenus{menus};
};

}  // namespace

// A job opens the person window of its person with the job chosen; a clipping whose job id is not
// valid opens its person; a journalist deleted while the window was open opens nothing.
TEST_F(ClippingJournalist, JournalistOeffnenOpensTheJobsPersonElseThePersonAndNothingThatIsGone)
{
  const PgConnPtr admin = TestDatabase::instance().connect();
  const PgConnPtr ownLogin = WindowLogins::Get(Kind::OwnRecordsOnly).login.connect();
  const qint64 writer =
    made(admin.get(), "insert into personen (vorname, nachname) values ('Jana', 'Feder') returning id");
  const qint64 other =
    made(admin.get(), "insert into personen (vorname, nachname) values ('Otto', 'Nebenbei') returning id");
  const qint64 company = made(admin.get(), "insert into companies (name) values ('Feder Verlag') returning id");
  const qint64 unit = made(admin.get(),
                           "insert into companyunits (name, type, companies_id, parent_id) values ('Zentrale', "
                           "'Hauptstandort', " +
                             number(company) + ", 1) returning id");
  const qint64 job = made(admin.get(), "insert into jobs (personen_id, companyunits_id) values (" + number(writer) +
                                         ", " + number(unit) + ") returning id");
  const auto clipping = [](PGconn* as, const QString& jobs, const QString& person) {
    return made(as,
                "insert into clippings (headline, erscheinungsdatum, jobs_id, personen_id) values ('Feder "
                "schreibt', '2026-03-12', " +
                  jobs + ", " + person + ") returning id");
  };
  const struct
  {
    const char* name;
    QString jobs;
    QString person;
    qint64 opened;      // the person whose window opens, 0 for none
    QString goneFirst;  // deleted after the clipping's window opened
  } cases[] = {
    // A row may hold both: the job is the journalist.
    {"a job", number(job), number(other), writer, {}},
    {"a person, the job id not valid", "NULL", number(writer), writer, {}},
    // The job is the journalist, also when it has gone.
    {"a job deleted meanwhile", number(job), number(other), 0, "jobs"},
    {"a person deleted meanwhile", "NULL", number(other), 0, "personen"},
  };
  for (const WindowLogins::RightsCase& login : WindowLogins::kRightsCases) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(login.name) + ", " + c.name);
      // What is deleted is made anew for each case, so that each case has it.
      qint64 gone = 0;
      QString jobs = c.jobs;
      QString person = c.person;
      if (c.goneFirst == "jobs") {
        gone = made(admin.get(), "insert into jobs (personen_id, companyunits_id) values (" + number(other) + ", " +
                                   number(unit) + ") returning id");
        jobs = number(gone);
      } else if (c.goneFirst == "personen") {
        gone = made(admin.get(), "insert into personen (vorname, nachname) values ('Weg', 'Gegangen') returning id");
        person = number(gone);
      }
      const qint64 shown = clipping(login.ownRecord ? ownLogin.get() : admin.get(), jobs, person);
      logIn(login.login);
      auto* window = dynamic_cast<winClipping*>(open("clippings", shown));
      ASSERT_NE(window, nullptr);
      EXPECT_FALSE(window->TF_Journalist()->text().isEmpty());
      EXPECT_EQ(window->BT_AssignJournalist()->isEnabled(), login.mayChange);
      if (gone)
        sqlValue(admin.get(), "delete from " + c.goneFirst + " where id = " + number(gone) + " returning id");
      menus->menus.clear();
      choose(*window, QStringLiteral("Journalist öffnen"));
      if (!login.mayChange) {
        // The button takes no press: the menu never shows.
        EXPECT_TRUE(menus->menus.empty());
        EXPECT_TRUE(ShownWindows<winPerson>().isEmpty());
      } else {
        ASSERT_EQ(menus->menus.size(), 1u);
        EXPECT_EQ(menus->menus[0].texts(),
                  (QStringList{"Journalist zuteilen", "Journalistenzuteilung löschen", "Journalist öffnen"}));
        const QList<winPerson*> persons = ShownWindows<winPerson>();
        ASSERT_EQ(persons.size(), c.opened ? 1 : 0);
        if (c.opened) {
          ASSERT_TRUE(persons[0]->Person());
          EXPECT_EQ(persons[0]->Person()->Id().getAsInteger(), c.opened);
          if (c.jobs != "NULL") {
            ASSERT_TRUE(persons[0]->CurSelectedJob());
            EXPECT_EQ(persons[0]->CurSelectedJob()->Id().getAsInteger(), job);
          }
        }
        // The clipping's window stays as it was.
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(window->hasUnsavedChanges());
      }
      closeRecordWindows(*ui);
      mUser.reset();
    }
  }
}
