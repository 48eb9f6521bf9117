#pragma once

#include "SqlAttempt.h"

#include <gtest/gtest.h>

// The marker of rows an import checked as a set (rights_checked_inserts) lasts only while the
// import's insert runs. One left behind would spare later rows of its transaction their check, and
// the next import in that transaction (a vCard file imports card after card) would fail on it: a
// fault only the tests that import twice in one transaction would see. Expected gone at the end of
// every importing test, and removed when it is not, so that the next test, in whatever order, finds
// the server as this one did. On a connection as relavo_admin, the marker's owner.
inline void ExpectNoCheckedRowsMarker(PGconn* admin)
{
  EXPECT_EQ(sqlValue(admin, "select count(*) from rights_checked_inserts").toStdString(), "0")
    << "an import left the marker of its checked rows";
  sqlValue(admin, "delete from rights_checked_inserts");
}
