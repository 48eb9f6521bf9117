/*
 * Turns the claim states that kept recipients out of a send into German texts. Add files each name
 * under its state and answers the texts of that recipient's row at once; Text later walks the
 * filed names and puts a reason line above each group. The road given at construction chooses
 * between "gesendet" and "übergeben" in the outcome lines, while among the row texts only the one
 * for an uncertain record depends on it.
 */
#include "mail/SkippedRecipients.h"

#include "foundation/Grammatik.h"
#include "mail/RecipientNames.h"
#include "model/contacts/cContact.h"

namespace {

// How many names an outcome lists of those skipped for one reason.
constexpr int kNamesListed = 10;

// With 13 names the first ten are listed, followed by "und 3 weitere"; with 11 the rest is "und 1
// weiterer". Exactly ten still appear in full.
QString namesOf(const QStringList& names)
{
  if (names.size() <= kNamesListed)
    return RecipientNames::Lines(names);
  const qsizetype more = names.size() - kNamesListed;
  return RecipientNames::Lines(names.mid(0, kNamesListed)) + QStringLiteral("\nund ") + QString::number(more) +
         Grammatik::ForCount(more, QStringLiteral(" weiterer"), QStringLiteral(" weitere"));
}

// The outcome's line for one reason, before the names.
QString reasonText(SendClaims::State state, SkippedRecipients::Road road)
{
  const bool server = road == SkippedRecipients::Road::MailServer;
  switch (state) {
  case SendClaims::State::Busy:
    return server
             ? QStringLiteral("Nicht gesendet, weil ein anderer Versand dieser Mail sie gerade sendet:")
             : QStringLiteral("Nicht übergeben, weil ein anderer Versand dieser Mail sie gerade sendet oder übergibt:");
  case SendClaims::State::Sent:
    return server ? QStringLiteral("Nicht noch einmal gesendet, weil sie die Mail inzwischen erhalten haben:")
                  : QStringLiteral("Nicht übergeben, weil sie die Mail inzwischen erhalten haben:");
  case SendClaims::State::HandedOver:
    return server ? QStringLiteral("Nicht gesendet, weil ihr Entwurf inzwischen an das Mailprogramm übergeben wurde:")
                  : QStringLiteral(
                      "Nicht noch einmal übergeben, weil ihr Entwurf inzwischen an das Mailprogramm übergeben "
                      "wurde:");
  case SendClaims::State::Gone:
    return server ? QStringLiteral("Nicht gesendet, weil sie nicht mehr zu den Empfängern dieser Mail gehören:")
                  : QStringLiteral("Nicht übergeben, weil sie nicht mehr zu den Empfängern dieser Mail gehören:");
  // Uncertain comes here, and so would a state added to the enum later, until it gets its own case
  // here and in Add.
  default:
    return server ? QStringLiteral("Nicht gesendet, weil ungewiss ist, ob sie die Mail schon erhalten haben:")
                  : QStringLiteral("Nicht übergeben, weil ungewiss ist, ob sie die Mail schon erhalten haben:");
  }
}

}  // namespace

// Names are not compared: two recipients of the same name count twice and are listed twice. The
// map entry for a state is made with its first name, so a state found in Text has at least one
// name.
SkippedRecipients::Row SkippedRecipients::Add(const QString& name, SendClaims::State state)
{
  ++mCount;
  mNames[state] << name;
  switch (state) {
  case SendClaims::State::Busy:
    return {QStringLiteral("in anderem Versand"),
            QStringLiteral("Ein anderer Versand dieser Mail ist gerade dabei, sie an ") + RecipientNames::Shown(name) +
              QStringLiteral(" zu senden oder dem Mailprogramm zu übergeben.")};
  case SendClaims::State::Sent:
    return {QStringLiteral("versendet"), QString()};
  case SendClaims::State::HandedOver:
    return {cContact::kHandedOver, QString()};
  case SendClaims::State::Gone:
    return {QStringLiteral("nicht mehr Empfänger"), QString()};
  default:
    return {cContact::kUncertain,
            QStringLiteral("Ob ") + RecipientNames::Shown(name) +
              QStringLiteral(" die Mail schon erhalten hat, ist ungewiss; ") +
              (mRoad == Road::MailServer ? QStringLiteral("sie wird nicht noch einmal gesendet.")
                                         : QStringLiteral("ihr Entwurf wird nicht noch einmal übergeben."))};
  }
}

QString SkippedRecipients::Text() const
{
  // In a fixed order of reasons, whatever order they came in.
  QString text;
  // A state missing from this list would still be counted by Count but never named in the text, so
  // a new state that Add can receive belongs here too.
  for (const SendClaims::State state : {SendClaims::State::Busy, SendClaims::State::Sent, SendClaims::State::HandedOver,
                                        SendClaims::State::Gone, SendClaims::State::Uncertain}) {
    const auto found = mNames.find(state);
    if (found != mNames.end())
      text += QLatin1Char('\n') + reasonText(state, mRoad) + QLatin1Char('\n') + namesOf(found->second);
  }
  return text;
}
