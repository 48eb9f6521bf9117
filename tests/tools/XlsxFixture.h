/*
 * Turns a few strings and lists into an .xlsx package on disk, so a test can state just the XML it
 * cares about. A test fills the fields and then calls write(), which wraps them in the workbook,
 * relationships, styles, shared strings and worksheet parts and adds these to the archive one
 * after another. Field contents go in unescaped and unchecked, which lets a test produce odd or
 * malformed parts, but also means that plain text with & or < must be escaped by the caller.
 */
#pragma once

// Small workbooks written part by part for the reader's tests: each sheet's <sheetData> content,
// the shared strings, the workbook's own number formats and cell styles, as Excel writes them.
#include "foundation/ZipArchives.h"

#include <QHash>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

struct XlsxFixture
{
  QStringList sheets;               // <row>…</row> of each sheet
  QStringList sharedStrings;        // <si>…</si> contents, in index order
  QString numFmts;                  // <numFmt …/> elements
  // A cell's s attribute is a zero-based index into this list: with {"0", "14"}, s="1" selects the
  // style whose numFmtId is 14.
  QStringList cellFormats = {"0"};  // numFmtId of each cell style, in style order
  bool date1904 = false;
  QString dimension;                // the sheet's <dimension ref>, when given
  // Keys are full names inside the archive, such as "xl/workbook.xml"; a key that matches no
  // written part has no effect.
  QHash<QString, QString> prologs;  // by part name: what follows its XML declaration (a document type)
  QString workbookElements;         // before the workbook's <sheets>
  QString relationships;            // more <Relationship/> elements of the workbook

  void write(const QString& path) const
  {
    auto zip = ZipArchives::Get().CreateArchive(path, true);
    ASSERT_TRUE(zip);
    const QString declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    // The assertions in here return from the lambda alone: a failed part marks the test as failed,
    // and write() carries on with the next one.
    const auto part = [&](const QString& name, QString text) {
      ZipEntryInfo entry;
      entry.name = name;
      QIODevice* device = zip->BeginEntry(entry);
      ASSERT_TRUE(device) << name.toStdString();
      // Inserting at the declaration's length works because each text passed in begins with
      // exactly that declaration; a part starting differently would be split at the wrong place.
      if (prologs.contains(name))
        text.insert(declaration.size(), prologs.value(name));
      device->write(text.toUtf8());
      ASSERT_TRUE(zip->FinishEntry());
    };
    QString sheetList, rels;
    for (int i = 0; i < sheets.size(); ++i) {
      // One number ties a sheet together: for i = 0, Blatt1 has rId1, which the relationship below
      // resolves to worksheets/sheet1.xml.
      sheetList += QStringLiteral("<sheet name=\"Blatt%1\" sheetId=\"%1\" r:id=\"rId%1\"/>").arg(i + 1);
      rels += QStringLiteral(
                "<Relationship Id=\"rId%1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                "2006/relationships/worksheet\" Target=\"worksheets/sheet%1.xml\"/>")
                .arg(i + 1);
    }
    // Ids given by the caller must differ from rId1 onwards, rIdS and rIdT, as relationship ids
    // are unique within a part.
    rels += relationships;
    rels += QStringLiteral(
      "<Relationship Id=\"rIdS\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
      "sharedStrings\" Target=\"sharedStrings.xml\"/><Relationship Id=\"rIdT\" Type=\"http://"
      "schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>");
    // The three-argument arg() substitutes in a single pass, so a "%2" inside workbookElements
    // stays as it is.
    part("xl/workbook.xml",
         QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"http://"
                        "schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"http://"
                        "schemas.openxmlformats.org/officeDocument/2006/relationships\"><workbookPr%1/>%2<sheets>%3"
                        "</sheets></workbook>")
           .arg(date1904 ? QStringLiteral(" date1904=\"1\"") : QString(), workbookElements, sheetList));
    part("xl/_rels/workbook.xml.rels",
         QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://"
                        "schemas.openxmlformats.org/package/2006/relationships\">%1</Relationships>")
           .arg(rels));
    QString xfs;
    for (const QString& id : cellFormats)
      xfs += QStringLiteral("<xf numFmtId=\"%1\" fontId=\"0\"/>").arg(id);
    // The xf in cellStyleXfs is there regardless of cellFormats; cell styles count from the first
    // xf of cellXfs, so a reader mixing up the two lists picks the wrong format.
    part("xl/styles.xml",
         QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><styleSheet xmlns=\"http://"
                        "schemas.openxmlformats.org/spreadsheetml/2006/main\"><numFmts>%1</numFmts><cellStyleXfs>"
                        "<xf numFmtId=\"14\"/></cellStyleXfs><cellXfs>%2</cellXfs></styleSheet>")
           .arg(numFmts, xfs));
    QString si;
    for (const QString& s : sharedStrings)
      si += QStringLiteral("<si>") + s + QStringLiteral("</si>");
    // Written even without any strings, since the relationships name this part in every workbook.
    part("xl/sharedStrings.xml", QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"http://"
                                                "schemas.openxmlformats.org/spreadsheetml/2006/main\">%1</sst>")
                                   .arg(si));
    // File names count from 1 to match the relationship targets; a given dimension is repeated in
    // every sheet, whatever cells it really holds.
    for (int i = 0; i < sheets.size(); ++i)
      part(
        QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1),
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"http://"
                       "schemas.openxmlformats.org/spreadsheetml/2006/main\">%1<sheetData>%2</sheetData>"
                       "</worksheet>")
          .arg(dimension.isEmpty() ? QString() : QStringLiteral("<dimension ref=\"%1\"/>").arg(dimension), sheets[i]));
    ASSERT_TRUE(zip->Close());
  }
};
