/*
 * Passes reading and display on to GermanNumbers, adding only the upper limit for reading.
 */
#include "model/companies/MediaFigures.h"

#include "foundation/GermanNumbers.h"

namespace MediaFigures {

Reading Read(const QString& text) { return GermanNumbers::ReadWholeNumber(text, kMaximum); }

QString Shown(qint64 value) { return GermanNumbers::Grouped(value); }

}  // namespace MediaFigures
