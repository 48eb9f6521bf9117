// The guard over the numbered requests an editor page writes into its title.
#include "settings/gui/TitleRequests.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// The template window's routes, in its order of tests.
struct Recorder
{
  // Declared before requests, so it exists before the routes that write to it and outlives them.
  QStringList carried;
  // The routes capture this, so a copied Recorder would still write into the first one's list.
  // "image" records "picture", which shows that the route's action ran rather than its prefix
  // being copied.
  TitleRequests requests{{{QStringLiteral("image"), [this] { carried << QStringLiteral("picture"); }},
                          {QStringLiteral("link"), [this] { carried << QStringLiteral("link"); }},
                          {QStringLiteral("FieldsButtonClicked"), [this] { carried << QStringLiteral("field"); }}}};

  void send(const QStringList& titles)
  {
    for (const QString& title : titles)
      requests.Dispatch(title);
  }
};

TEST(TitleRequests, EachNumberRunsOnceAndOtherTitlesNothing)
{
  Recorder r;
  // Prefixes match in any letter case, a repeated number is dropped, and numbers may skip: link4
  // runs after Link2. "image" and "imagex9" have no digit right after the prefix and run nothing.
  r.send({QStringLiteral("init finished"), QStringLiteral("image1"), QStringLiteral("image1"), QStringLiteral("Link2"),
          QStringLiteral("template3"), QStringLiteral("link4"), QStringLiteral("image"),
          QStringLiteral("error:x line:1url:y"), QStringLiteral("imagex9"), QStringLiteral("FieldsButtonClicked5"),
          QStringLiteral("fieldsbuttonclicked5")});
  EXPECT_EQ(r.carried, (QStringList{QStringLiteral("picture"), QStringLiteral("link"), QStringLiteral("link"),
                                    QStringLiteral("field")}));
  EXPECT_EQ(r.requests.LastNumber(), 5);
}

TEST(TitleRequests, ANewPageCountsFromOneAgain)
{
  Recorder r;
  r.send({QStringLiteral("image1"), QStringLiteral("link2")});
  // Number 2 was reached before this; afterwards link1 runs again.
  r.requests.Reset();
  r.send({QStringLiteral("link1")});
  EXPECT_EQ(r.carried, (QStringList{QStringLiteral("picture"), QStringLiteral("link"), QStringLiteral("link")}));
}

TEST(TitleRequests, OnlyLeadingDigitsCount)
{
  // Zero stands for no number. Reading stops at the first character that is no digit, so
  // "link2.5e3" gives 2, and neither a space nor a sign is skipped.
  const struct
  {
    const char* title;
    qint64 number;
  } cases[] = {{"link12", 12}, {"link12abc", 12}, {"link", 0},      {"linkx3", 0},
               {"link 3", 0},  {"link-3", 0},     {"link2.5e3", 2}, {"link007", 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(TitleRequests::NumberAfter(QString::fromLatin1(c.title), QStringLiteral("link")), c.number);
  }
}

}  // namespace
