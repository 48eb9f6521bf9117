#include "model/vcard/cvCardImport.h"

#include "db/DB.h"
#include "db/DatabaseConnectionNotAvailableException.h"
#include "db/DatabaseException.h"
#include "db/DatabaseOutcomeUnknownException.h"
#include "db/PgHandles.h"
#include "db/ServerError.h"
#include "db/cPGDatabase.h"
#include "db/cSQLScript.h"
#include "foundation/Grammatik.h"
#include "model/vcard/cvCardSelection.h"

#include <QSet>

#include <optional>
#include <vector>

namespace cvCardImport {
namespace {

// The most cards a message lists by number; the rest are counted.
constexpr int kListedCards = 15;

// What the server says of one card (f_import).
struct CardResult
{
  qint64 personId = 0;
  bool personNew = true;
  QString hint;     // the person found again and what it took, or why a namesake was not
  QString message;  // what of the card was not taken
};

QString text(const PGresult* result, const char* column)
{
  const int c = PQfnumber(result, column);
  return c < 0 || PQntuples(result) == 0 || PQgetisnull(result, 0, c)
           ? QString()
           : QString::fromUtf8(PQgetvalue(result, 0, c), PQgetlength(result, 0, c));
}

// The one failure of a run: the server's message, or the connection's.
struct Failure
{
  QString message;
  QString sqlState;
  bool lost = false;
  bool raisedBySchema = false;
};

struct Answers
{
  qint64 transactionId = 0;
  std::vector<CardResult> cards;
  std::optional<Failure> failure;
};

// The statements sent as one text, which the server runs as one transaction, with the id of that
// transaction asked first; each statement's row read. The import's progress notices are dropped.
Answers runReadingEach(PGconn* conn, const QStringList& statements)
{
  const PQnoticeReceiver previous = PQsetNoticeReceiver(
    conn, [](void*, const PGresult*) {}, nullptr);
  Answers answers;
  const QByteArray sql = QStringLiteral("select txid_current();%1").arg(statements.join(u';')).toUtf8();
  if (!PQsendQuery(conn, sql.constData()))
    answers.failure = Failure{QString::fromUtf8(PQerrorMessage(conn)).trimmed(), {}, true};
  bool first = true;
  while (PGresult* raw = PQgetResult(conn)) {
    const PgResultPtr result(raw);
    if (PQresultStatus(raw) != PGRES_TUPLES_OK) {
      if (!answers.failure) {
        const ServerError error = ServerError::of(raw);
        answers.failure = Failure{error.text, error.sqlState, false, error.raisedBySchema};
      }
    } else if (first) {
      answers.transactionId = QByteArray(PQgetvalue(raw, 0, 0)).toLongLong();
    } else {
      answers.cards.push_back({text(raw, "personen_id").toLongLong(), text(raw, "person_neu") != QLatin1String("f"),
                               text(raw, "hinweis"), text(raw, "meldung")});
    }
    first = false;
  }
  if (answers.failure && PQstatus(conn) == CONNECTION_BAD)
    answers.failure->lost = true;
  PQsetNoticeReceiver(conn, previous, nullptr);
  return answers;
}

// The cards imported in one transaction on a connection of its own; raises as GridImport::Run does.
std::vector<CardResult> run(const cSQLScript& script)
{
  const std::shared_ptr<cPGDatabase> session = DB::getUserConnection(true, true)->SessionOfItsOwn();
  session->connect();
  const QStringList statements = script.getCommands();
  const Answers answers = session->withConnection([&](PGconn* conn) { return runReadingEach(conn, statements); });
  if (!answers.failure)
    return answers.cards;
  if (!answers.failure->lost)
    DatabaseException::Raise(answers.failure->message, answers.failure->sqlState, answers.failure->raisedBySchema);
  // All cards answered, and then the connection broke: the commit may have been done.
  if (answers.transactionId != 0 && answers.cards.size() == std::size_t(statements.size())) {
    switch (session->transactionOutcome(answers.transactionId)) {
    case cPGDatabase::TransactionOutcome::Committed:
      return answers.cards;
    case cPGDatabase::TransactionOutcome::Aborted:
      break;
    case cPGDatabase::TransactionOutcome::Unknown:
      throw DatabaseOutcomeUnknownException(answers.failure->message, answers.transactionId);
    }
  }
  throw DatabaseConnectionNotAvailableException(
    nullptr, answers.failure->message + QStringLiteral("\nDer Import wurde nicht übernommen."), session->Host());
}

// The cards taken, as the sentence begins: "Der vCard-Eintrag wurde", "Die 3 vCard-Einträge wurden".
QString cardsImported(int count)
{
  return count == 1 ? QStringLiteral("Der vCard-Eintrag wurde")
                    : QStringLiteral("Die %1 vCard-Einträge wurden").arg(count);
}

// The plain success text where every card made a person of its own and nothing is to be said;
// else what was found again and taken, and what was not, card by card.
QString resultMessage(const cvCardSelection& cards, const std::vector<CardResult>& results)
{
  QSet<qint64> newPersons;
  QSet<qint64> foundPersons;
  bool notTaken = false;
  QStringList lines;
  int unlisted = 0;
  for (std::size_t i = 0; i < results.size(); ++i) {
    const CardResult& r = results[i];
    const cvCard& card = *cards.Cards()[i];
    (r.personNew ? newPersons : foundPersons).insert(r.personId);
    // What the server did not take, then what of the card never reached it.
    QStringList said{r.hint, r.message};
    for (const QString& note : card.notTaken)
      said << note + u'.';
    said.removeAll(QString());
    notTaken = notTaken || !r.message.isEmpty() || !card.notTaken.isEmpty();
    if (said.isEmpty())
      continue;
    if (lines.size() == kListedCards) {
      ++unlisted;
      continue;
    }
    const QString name = QStringList{card.firstName, card.LastName}.join(u' ').trimmed();
    lines << QStringLiteral("Eintrag %1%2: %3")
               .arg(i + 1)
               .arg(name.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(name), said.join(u' '));
  }
  // A person made by an earlier card is found again by a later one: it counts as new.
  foundPersons.subtract(newPersons);
  const int count = int(results.size());
  if (foundPersons.isEmpty() && lines.isEmpty())
    return QStringLiteral("%1 erfolgreich importiert.").arg(cardsImported(count));
  QString message =
    notTaken ? QStringLiteral("%1 importiert; nicht alle Werte wurden übernommen.") : QStringLiteral("%1 importiert.");
  message = message.arg(cardsImported(count)) +
            QStringLiteral("\n%1 neu angelegt, %2 schon vorhanden.")
              .arg(Grammatik::Counted(newPersons.size(), QStringLiteral("Person"), QStringLiteral("Personen")))
              .arg(foundPersons.size());
  for (const QString& line : lines)
    message += u'\n' + line;
  if (unlisted > 0)
    message +=
      QStringLiteral("\n… und %1 mit Hinweisen.")
        .arg(Grammatik::Counted(unlisted, QStringLiteral("weiterer Eintrag"), QStringLiteral("weitere Einträge")));
  return message;
}

}  // namespace

Outcome Import(const QStringList& paths, const std::function<bool(const QString& question)>& goOn)
{
  cvCardSelection cards;
  for (const QString& path : paths)
    if (auto read = cvCardSelection::NewInstance(path))
      cards.Union(*read);
  if (!cards.ReadFailures().isEmpty()) {
    const QString question =
      cards.ReadFailures().join(u'\n') +
      (cards.Count() == 1
         ? QStringLiteral("\n\nSoll der gelesene vCard-Eintrag importiert werden?")
         : QStringLiteral("\n\nSollen die %1 gelesenen vCard-Einträge importiert werden?").arg(cards.Count()));
    if (cards.isEmpty() || !goOn || !goOn(question))
      return {};
  }
  if (cards.isEmpty())
    return {};
  const std::vector<CardResult> results = run(cards.getInsertScript());
  return {cards.Count(), resultMessage(cards, results)};
}

}  // namespace cvCardImport
