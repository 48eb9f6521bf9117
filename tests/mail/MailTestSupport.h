#pragma once

#include "../settings/UserTestSupport.h"
#include "PlainQuery.h"
#include "QStringPrinting.h"
#include "TestDatabase.h"

#include "db/DB.h"
#include "mail/cEmailTemplate.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "settings/Preferences.h"
#include "settings/cCurUser.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The fixture of the mail tests: one user "Anna Muster" <anna@example.org> with every right, logged
// in as the login dialog leaves it, a scripted user interface and a private configuration folder.
namespace MailTestSupport {

inline void exec(const QString& sql) { TestDatabase::instance().exec(sql); }
inline QString number(qint64 value) { return QString::number(value); }

inline const ProgramUser& anna()
{
  static const ProgramUser user = [] {
    ProgramUser made = makeProgramUser(QStringLiteral("anna"), cPermissionValues::All(), 0, QStringLiteral("Anna"));
    exec("update personen set nachname = 'Muster', emailadresse = 'anna@example.org' where id = " +
         number(made.personId));
    return made;
  }();
  return user;
}

class MailTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(mConfig.isValid());
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(mConfig.path()));
    // The preferences of this test's folder, not what an earlier test left in memory (window
    // sizes, for one).
    Preferences::reset();
    const ProgramUser& user = anna();
    exec("delete from signatures where personen_id = " + number(user.personId));
    exec("update rv_customers set unsubscribeurl = null");
    connectAs(user);
    IF_CurrentUser::install(std::make_shared<cCurUser>(user.role));
    cEmailTemplate::setCustomerNameSource([] { return QStringLiteral("Beispiel Kunde"); });
  }
  void TearDown() override
  {
    cEmailTemplate::setCustomerNameSource({});
    IF_CurrentUser::install(nullptr);
    DB::reset();
    Preferences::reset();
    QLocale::setDefault(mLocale);
  }

  QTemporaryDir mConfig;
  QLocale mLocale;
  std::shared_ptr<ScriptedUserInterfaceService> mUI = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService mInstalledUI{mUI};
};

// The bytes of the file, read without the program's helpers.
inline QByteArray bytesOf(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
  const QString path = dir.filePath(name);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
    throw std::runtime_error("cannot write " + path.toStdString());
  return path;
}

}  // namespace MailTestSupport
