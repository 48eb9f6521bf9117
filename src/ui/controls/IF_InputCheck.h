#pragma once

#include <QString>

// A control whose text may hold what cannot be stored: a date that is no date, a number that is
// no number. It says why, so that a save stops and tells the user before anything is written,
// and what was typed stays in the control to be corrected.
class IF_InputCheck
{
public:
  virtual ~IF_InputCheck() = default;
  // Why the control's content cannot be stored, as a German sentence; empty when it can.
  virtual QString InputProblem() const = 0;
};
