/*
 * Pins the exact text cvCard writes, first for a card with only names set, then for values full of
 * separators and line breaks, which are also parsed back.
 */
#include "model/vcard/cvCard.h"

#include <gtest/gtest.h>

TEST(vCardWrite, PersonWithNamesOnlyGivesFifteenLines)
{
  cvCard card;
  card.firstName = QStringLiteral("Anna");
  card.LastName = QStringLiteral("Berg");
  // Unset fields still get their line, with the separators kept: N has five parts, ADR seven.
  // Order matters, and join leaves no line break after END:VCARD.
  const QStringList expected{
    "BEGIN:VCARD",
    "VERSION:3.0",
    "N:Berg;Anna;;;",
    "FN:Anna Berg",
    "ORG:;",
    "TITLE:",
    "TEL;type=HOME:",
    "TEL;type=WORK:",
    "TEL;type=CELL:",
    "EMAIL;type=WORK:",
    "EMAIL;type=HOME:",
    "item1.ADR;type=HOME:;;;;;;",
    "item2.ADR;type=WORK:;;;;;;",
    "NOTE:",
    "END:VCARD",
  };
  EXPECT_EQ(card.ToString(), expected.join(QStringLiteral("\r\n")));
}

TEST(vCardWrite, ValuesEscapedAndReadBackAlike)
{
  cvCard card;
  card.firstName = QStringLiteral("Anna");
  card.LastName = QStringLiteral("Berg; Kühn");
  card.company = QStringLiteral("Acme, Inc.; Köln");
  card.street_job = QStringLiteral("Hauptstr. 1\nHinterhaus");
  card.city_job = QStringLiteral("Köln");
  card.Notiz = QStringLiteral("C:\\Daten\r\nzweite Zeile");
  const QString text = card.ToString();
  EXPECT_TRUE(text.contains(QStringLiteral("N:Berg\\; Kühn;Anna;;;\r\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("FN:Anna Berg\\; Kühn\r\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("ORG:Acme\\, Inc.\\; Köln;\r\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("item2.ADR;type=WORK:;;Hauptstr. 1\\nHinterhaus;Köln;;;\r\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("NOTE:C:\\\\Daten\\nzweite Zeile\r\n")));
  // A raw CRLF left in Notiz would make 16 pieces, as would a line break after END:VCARD.
  EXPECT_EQ(text.split(QStringLiteral("\r\n")).size(), 15);

  const cvCard back(text);
  EXPECT_EQ(back.LastName, card.LastName);
  EXPECT_EQ(back.company, card.company);
  EXPECT_EQ(back.street_job, card.street_job);
  // Compared with a literal, not card.Notiz: the CRLF was written as one \n escape, so it returns
  // as a bare LF.
  EXPECT_EQ(back.Notiz, QStringLiteral("C:\\Daten\nzweite Zeile"));
}
