#pragma once

class cIDList;

// The current user's rights over records known only by their ids (dropped or pasted records).
namespace RecordRights {

// Whether the user may change every stored record of the list: the creators are read in one
// statement, then each record is asked as the rights check asks a loaded one, up to the first
// refusal (explained to the user when tell is true). Ids without a row are passed over; an empty
// list passes.
bool MayUpdateAll(const cIDList& ids, bool tell);

}  // namespace RecordRights
