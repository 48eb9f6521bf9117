#pragma once

#include "db/cJSONDatabase.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class cID;

// The client of the tracking service's database proxy: reads the tracking of this installation's
// mailings and the unsubscriptions the service recorded. The proxy and its account are
// installation settings; each request names the installation by its customer. One object per
// request.
class cWebtrackerConnection : public cJSONDatabase
{
public:
  cWebtrackerConnection();

  // Whether the settings name a proxy at all; without one no request is sent.
  bool IsConfigured() const { return !mServiceURL.isEmpty(); }

  // The summaries of all mailings of the installation; none when the service gave no rows.
  std::shared_ptr<cJSONRecordSet> getTrackdata();
  // The summary of one mailing; "" when there is none.
  QString getTrackData(const cID& mailingId);
  // The single events of one mailing; none when the service gave no rows.
  std::shared_ptr<cJSONRecordSet> getTrackDetailData(const cID& mailingId);
  // Copies the unsubscriptions recorded since the last fetch into the local list, in one local
  // transaction with the time of the last fetch. No answer of the service: false, with tellUser a
  // message (on the main thread), and nothing changes. Local failures raise DatabaseException.
  bool getNewUnsubscribers(bool tellUser = true);

  // The customer as the service's functions take it: an escaped literal of its Base64 (76
  // characters a line), NULL for an empty name.
  static QString CustomerLiteral();

  // One tracked event as the template window lists it.
  struct Event
  {
    QString action;
    std::optional<QDateTime> when;
  };
  // The events of a detail answer: "Name: what" for a personal event, else "what".
  static QList<Event> EventsOf(cJSONRecordSet& rows);
};
