#pragma once

#include "db/cJSONDatabase.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class cID;

// The client of the tracking service's proxy: reads the tracking of this installation's mailings
// and the unsubscriptions the service recorded. The proxy answers a few fixed questions (never a
// statement), each naming the installation's customer; its address and account are installation
// settings. One object per request.
class cWebtrackerConnection : public cJSONDatabase
{
public:
  // The questions and the fields they take.
  static constexpr char kTrackData[] = "trackdata";          // customer[, mailing]
  static constexpr char kTrackDetails[] = "trackdetails";    // customer, mailing
  static constexpr char kUnsubscribers[] = "unsubscribers";  // customer, since

  // For the installation's customer (asked on the main thread).
  cWebtrackerConnection();
  // For a customer named beforehand, so that a worker thread asks no database.
  explicit cWebtrackerConnection(const QString& customer);

  // Whether the settings name a proxy at all; without one no request is sent.
  bool IsConfigured() const { return !mServiceURL.isEmpty(); }

  // The summaries of all mailings of the installation; none when the service gave no rows.
  std::shared_ptr<cJSONRecordSet> getTrackdata();
  // The summary of one mailing; "" when there is none.
  QString getTrackData(const cID& mailingId);
  // The single events of one mailing; none when the service gave no rows.
  std::shared_ptr<cJSONRecordSet> getTrackDetailData(const cID& mailingId);
  // Copies the unsubscriptions the service recorded since the last fetch into the local list; the
  // server takes in only what the service really recorded and moves the time of the last fetch
  // with it. No answer of the service: false, with tellUser a message (on the main thread), and
  // nothing changes. Local failures raise DatabaseException.
  bool getNewUnsubscribers(bool tellUser = true);

  // One tracked event as the template window lists it.
  struct Event
  {
    QString action;
    std::optional<QDateTime> when;
  };
  // The events of a detail answer: "Name: what" for a personal event, else "what".
  static QList<Event> EventsOf(cJSONRecordSet& rows);

private:
  QString mCustomer;
};
