#pragma once

class IF_Database;

namespace DatabaseExtensions {

// Tells the user that the server of this connection cannot be reached. Ending the program is
// the caller's decision.
void TellUserICantConnect(const IF_Database& db);

}  // namespace DatabaseExtensions
