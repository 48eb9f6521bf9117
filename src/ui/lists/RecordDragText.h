#pragma once

#include "db/cModelID.h"

#include <QString>

#include <optional>

class QMimeData;

// The text a dragged record row carries: its record id text, "companytypes:7". A drop may come
// from any program, so the text is read strictly before it names anything to the database: one
// line, a table that a record class is registered for, a colon and a positive decimal id that
// fits 64 bits. Anything else names no record.
class RecordDragText
{
public:
  static std::optional<cModelID> Parse(const QString& text);
  // The dragged text of a drop, read as above; none without text.
  static std::optional<cModelID> Parse(const QMimeData& data);
};
