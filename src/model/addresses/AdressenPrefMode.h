#pragma once

// The address mode of persons, jobs and company units (column adressenprefmodes_id): which
// address a letter goes to.
namespace AdressenPrefMode {
// Not read from the database yet.
inline constexpr long long kUnknown = 0;
// Company unit: its P.O. box before its house address; job: the address of its company unit.
inline constexpr long long kAutomatic = 1;
inline constexpr long long kHouseAddress = 2;
// The block the user typed by hand.
inline constexpr long long kManual = 3;
}  // namespace AdressenPrefMode
