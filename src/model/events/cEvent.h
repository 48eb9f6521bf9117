#pragma once

#include "model/cModel.h"

#include <QDateTime>

#include <functional>
#include <memory>
#include <optional>

class cMultiTableModelSelection;

// One appointment ("Termin", table events): a name, a type, a place, a note, a start and an end,
// and its participants (jobs and persons, records of their own). The event window edits it;
// moving the start moves the end along, so that the event keeps its length.
//
// Properties for edit controls (letter case ignored): mBezeichnung, mEventType_id, mLocation,
// mNotiz.
class cEvent : public cModel
{
public:
  static const QString& kTableName();

  cEvent() = default;

  // The stored event; none when it has no row.
  static std::shared_ptr<cEvent> NewInstance(const cID& id);

  // The start. Setting it moves a present end by the same wall-clock distance (whole minutes
  // kept, the end's seconds dropped); without an end only the start changes. An invalid date
  // takes the start away.
  const std::optional<QDateTime>& Starts_on_at() const { return mstarts_on_at; }
  void setStarts_on_at(const QDateTime& start);

  // With useHeld the selection read before (with what was added to it since), else read anew
  // through the prepared statement and held. A failed read keeps the held selection.
  std::shared_ptr<cMultiTableModelSelection> getParticipants(bool useHeld);

  // The present moment for the defaults of new events; tests fix it.
  using Clock = std::function<QDateTime()>;
  static void setClock(Clock clock);

  std::optional<QDateTime> mends_on_at;
  // Absent only before the defaults; the null id for a stored event without a type.
  std::optional<cID> mEventType_id;
  QString mLocation;
  QString mNotiz;

  // The mandatory check's messages, in the order they are tested.
  static const QStringList& MandatoryMessages();

protected:
  std::optional<cTable> evGetTable() const override { return cTable(kTableName()); }
  const cModelProperties& evGetProperties() const override;
  QString evGetUserFriendlyTableName() const override { return QStringLiteral("Termine"); }
  QString evGetSingularForm() const override { return QStringLiteral("Termin"); }
  int evGetGender() const override { return 1; }
  bool evInitWithRecordSet(cRecordSet& row, const QString& prefix) override;
  std::vector<cField> evGetDBFields() const override;
  bool evMandatoryFieldsAreMissing(bool tellUser) override;
  void evInitDefaultValues() override;
  std::shared_ptr<cModel> evGetEmptyClone() override { return cModel::CreateNew<cEvent>(); }

private:
  std::optional<QDateTime> mstarts_on_at;
  std::shared_ptr<cMultiTableModelSelection> mParticipants;
};
