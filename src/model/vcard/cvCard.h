#pragma once

#include "db/cSQLCommand.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>

// The data of one vCard: a person's names and private data and one job's company and business
// data. Reading fills it from the text of one card; writing renders it as vCard 3.0. Neither
// side touches the database: the cards of records are made in cvCardOfRecord, the import
// command only built here.
class cvCard
{
public:
  cvCard() = default;
  // Parses the text of one card (its lines, BEGIN included, END not needed).
  explicit cvCard(const QString& cardText);

  // "Select * from f_import(...)" with the card's 34 values, the birthday and the photo last. The
  // letter salutation is guessed from the address salutation, which for unusual ones asks the server.
  std::unique_ptr<cSQLCommand> getInsertCommand() const;
  // The text of that command with a given letter salutation (no server asked).
  QString InsertCommandText(const QString& briefanrede) const;
  bool hasJob() const { return !company.isEmpty(); }

  // BEGIN, VERSION:3.0, the twelve content lines and END, joined by CR LF, none at the end.
  QString ToString() const;
  // The twelve content lines between VERSION and END.
  QString getDataAsString() const;

  QString fullName;
  QString LastName;
  QString firstName;
  QString middleName;
  QString Prefix;
  QString Suffix;
  QDate birthday;  // null when the card has none or an impossible one
  QString title;
  QString website;
  QString city_job;
  QString state_job;
  QString plz_job;
  QString country_job;
  QString homeAddress;
  QString phone_job;
  QString Phone_privat;
  QString mobilePhone;
  QString fax_job;
  QString email_job;
  QString email_privat;
  QString fullAddress;
  QString company;
  QString department;
  QString fax_privat;
  QString otherPhone;
  bool cardOkay = false;
  QString street_privat;
  QString plz_privat;
  QString city_privat;
  QString state_privat;
  QString street_job;
  QString country_privat;
  QString Notiz;
  // The card's photo as the person window stores one (Base64 of a PNG, bounded and scaled); empty
  // when it has none or one that is not taken.
  QString FotoAsBase64;
  // The extended address of each ADR, taken as the import's second street line.
  QString street2_privat;
  QString street2_job;
  // What of the card the import does not take, each as the import's notes tell a value ("Namenszusatz
  // „jun.“ nicht übernommen"): a field it has no place for, a line it cannot place, a value a later
  // line of its kind replaced, a photo it cannot read.
  QStringList notTaken;
};
