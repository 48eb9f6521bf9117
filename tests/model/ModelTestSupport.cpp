#include "ModelTestSupport.h"

#include "db/DB.h"
#include "foundation/UIStuff.h"
#include "model/cModelRegistration.h"

namespace ModelTestSupport {
namespace {
const cModelRegistration<cTestRecord> testRecordRegistration(QStringLiteral("modeltest"), ModelMadeBy::IDAndRow);
const cModelRegistration<cTestPart> testPartRegistration(QStringLiteral("modelpart"), ModelMadeBy::IDAndRow);

Login& mutableLogin()
{
  static Login instance;
  return instance;
}
}  // namespace

const Login& login() { return mutableLogin(); }

void prepareDatabase()
{
  static bool prepared = false;
  if (prepared)
    return;
  prepared = true;
  exec(R"(
    CREATE TABLE modeltest (
      id serial PRIMARY KEY,
      name text,
      born date,
      amount bigint,
      price double precision,
      active boolean,
      seen_at timestamp,
      mandatory text CHECK (mandatory IS DISTINCT FROM 'verboten')
    ) INHERITS (coretable);
    CREATE TABLE modelpart (id serial PRIMARY KEY, name text) INHERITS (coretable);
    CREATE TRIGGER trg_coretable_stamp BEFORE INSERT OR UPDATE ON modeltest
      FOR EACH ROW EXECUTE FUNCTION f_trg_coretable_stamp();
    CREATE TRIGGER trg_coretable_stamp BEFORE INSERT OR UPDATE ON modelpart
      FOR EACH ROW EXECUTE FUNCTION f_trg_coretable_stamp();
    -- The one-time filter runs once per statement, so the sequences count the statements that
    -- read the views, whatever number of rows they return.
    CREATE SEQUENCE modeltest_reads;
    CREATE SEQUENCE modelpart_reads;
    CREATE VIEW vw_modeltest_detail AS
      SELECT m.*, 'aus der Sicht'::text AS extra FROM modeltest m WHERE (SELECT nextval('modeltest_reads')) > 0;
    CREATE VIEW vw_modelpart_detail AS
      SELECT p.* FROM modelpart p WHERE (SELECT nextval('modelpart_reads')) > 0;
    GRANT SELECT, INSERT, UPDATE, DELETE ON modeltest, modelpart, vw_modeltest_detail, vw_modelpart_detail
      TO relavo_users;
    GRANT USAGE, SELECT ON modeltest_id_seq, modelpart_id_seq, modeltest_reads, modelpart_reads TO relavo_users;
  )");
  Login& l = mutableLogin();
  l.role = TestDatabase::instance().createLoginRole(QStringLiteral("anna"), l.password, {"relavo_users"});
  l.personId =
    plainValue("insert into personen (vorname, nachname) values ('Anna', 'Beispiel') returning id").toLongLong();
  // Every right: the server checks them too.
  exec(
    "insert into rvusers (name, personen_id, maycreatecorerecords, mayupdatecorerecords, maydeletecorerecords, "
    "maycreateverteiler, mayupdateverteiler, maydeleteverteiler) values ('" +
    l.role + "', " + QString::number(l.personId) + ", true, true, true, true, true, true)");
}

void connectAsLogin()
{
  if (DB::UserName() == login().role)
    return;
  DB::reset();
  TestDatabase::instance().pointDBModule(login().role, login().password);
}

bool FakeUser::answer(bool granted, bool tell, const char* what)
{
  if (!granted && tell)
    UIStuff::gMessage(QStringLiteral("Für das %1 fehlen Ihnen die nötigen Rechte.").arg(QString::fromUtf8(what)));
  return granted;
}

const cModelProperties& cTestRecord::PropertyTable()
{
  static const cModelProperties properties =
    cModelProperties()
      .Text("name")
      .Date("born")
      .Integer("amount")
      .Double("price")
      .Boolean("active")
      .DateTime("seen_at")
      .Text("mandatory")
      .Text("extra", cModelProperty::Access::ReadOnlyColumn)
      .Computed(
        "NameInCapitals", QMetaType::fromType<QString>(),
        [](const cModel& record) { return QVariant(record.Value("name").toString().toUpper()); },
        [](cModel& record, const QVariant& value) { record.ChangeProperty("name", value.toString().toLower()); });
  return properties;
}

const cModelProperties& cTestPart::evGetProperties() const
{
  static const cModelProperties properties = cModelProperties().Text("name");
  return properties;
}

}  // namespace ModelTestSupport
