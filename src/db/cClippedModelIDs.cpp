/*
 * Holds the one selection in a function-local static, constructed on the first call.
 */
#include "db/cClippedModelIDs.h"

cModelIDSelection& cClippedModelIDs::Shared()
{
  static cModelIDSelection clipped;
  return clipped;
}
