/*
 * Pins how a script gathers SQL commands and gives them back as one text, as a list, or in smaller
 * scripts. Plain texts and ready-made command objects go into the same ordered list, and the
 * joined text is built from that list. A record id attached to a command matters while appending,
 * where it filters repeated inserts, and is gone from the chunks. These tests work on strings and
 * objects alone and need no database connection.
 */
#include "db/cSQLScript.h"

#include <gtest/gtest.h>

#include <stdexcept>

// Texts are trimmed, joined by ";" without anything added, and passed on unchanged otherwise.
TEST(SQLScript, JoinsTrimmedTexts)
{
  cSQLScript s;
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_EQ(s.getCommandString(), "");
  s.Append(QString());
  EXPECT_TRUE(s.IsEmpty());
  s.Append("  select 1 \n");
  EXPECT_EQ(s.getCommandString(), "select 1");
  // A blank text counts as a command, while the null QString above added nothing. The four entries
  // are "select 1", "", "x;" and "y", so the joined text shows doubled semicolons around x.
  s.Append("   ");
  s.Append("x;");
  s.Append("y");
  EXPECT_EQ(s.getCommandString(), "select 1;;x;;y");
  EXPECT_EQ(s.getNumOfCommands(), 4);

  s.insert("first", 0);
  // An index equal to the count is accepted and appends; 99 and -1 throw and leave the six
  // commands as they were.
  s.insert("last", s.getNumOfCommands());
  EXPECT_EQ(s.getCommands().first(), "first");
  EXPECT_EQ(s.getCommands().last(), "last");
  EXPECT_THROW(s.insert("z", 99), std::out_of_range);
  EXPECT_THROW(s.insert("z", -1), std::out_of_range);
  EXPECT_EQ(s.getNumOfCommands(), 6);
}

// Insert commands: the prefix test, and one insert command per record id.
TEST(SQLScript, InsertCommands)
{
  const std::pair<const char*, bool> cases[] = {
    {"insert into t values (1)", true}, {"INSERT into t", true}, {"  insert into t", true},
    {"insert\tinto t", false},          {"insert(", false},      {"select f_insert()", false},
  };
  for (const auto& [text, insert] : cases)
    EXPECT_EQ(cSQLCommand(text).IsAnInsertCommand(), insert) << text;

  cSQLScript s;
  s.Append(std::make_shared<cSQLCommand>("insert into t values (1)", "personen:1"));
  // Dropped although its text differs from the first: the record id decides, compared without
  // regard to case. Repeated deletes for one id stay, as do repeated inserts that carry no id.
  s.Append(std::make_shared<cSQLCommand>("insert into t values (1) -- again", "PERSONEN:1"));
  s.Append(std::make_shared<cSQLCommand>("insert into t values (2)", "personen:2"));
  s.Append(std::make_shared<cSQLCommand>("delete from t", "personen:1"));
  s.Append(std::make_shared<cSQLCommand>("delete from t", "personen:1"));
  s.Append(std::make_shared<cSQLCommand>("insert into t values (3)"));
  s.Append(std::make_shared<cSQLCommand>("insert into t values (3)"));
  // A null pointer adds no entry, so nine appended commands and this one leave six.
  s.Append(cSQLScript::CommandPtr());
  EXPECT_EQ(s.getCommands(), (QStringList{"insert into t values (1)", "insert into t values (2)", "delete from t",
                                          "delete from t", "insert into t values (3)", "insert into t values (3)"}));

  cSQLScript other;
  other.Append(&s);
  // Appending a script to itself must not double the six entries.
  other.Append(&other);
  EXPECT_EQ(other.getNumOfCommands(), s.getNumOfCommands());
  // Both scripts hold the same command object, not a copy of it.
  EXPECT_EQ(other.Values().first(), s.Values().first());
}

// Chunks: consecutive new scripts without record ids.
TEST(SQLScript, Chunks)
{
  cSQLScript s;
  for (int i = 0; i < 7; ++i)
    s.Append(std::make_shared<cSQLCommand>(QString("c%1").arg(i), QString("t:%1").arg(i)));
  const auto sizes = [&](int size) {
    QList<int> n;
    for (const cSQLScript& chunk : s.getCommandsInChunks(size))
      n << chunk.getNumOfCommands();
    return n;
  };
  EXPECT_EQ(sizes(3), (QList<int>{3, 3, 1}));
  // The sign of the size is ignored, and 0 puts all seven commands into a single chunk.
  EXPECT_EQ(sizes(-3), (QList<int>{3, 3, 1}));
  EXPECT_EQ(sizes(0), (QList<int>{7}));
  EXPECT_EQ(sizes(1).size(), 7);
  auto chunks = s.getCommandsInChunks(3);
  // The source command carries "t:0", so the chunk holds a new command made from the text alone.
  EXPECT_FALSE(chunks.first().Values().first()->hasModelId());
  EXPECT_EQ(chunks.last().getCommandString(), "c6");
  EXPECT_EQ(s.getNumOfCommands(), 7);
  EXPECT_TRUE(cSQLScript().getCommandsInChunks(3).isEmpty());
}
