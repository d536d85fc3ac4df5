#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

// The hand-written exports in tests/exports/data, made up, each with the
// pitfalls of its layout.
inline QString exportFixture(const QString &name)
{
    return QDir(QStringLiteral(TOVIK_IMPORT_FIXTURES)).filePath(name);
}

// Every fixture that imports.
// clang-format off
inline const QStringList goodFixtures = {
    "libreview-mmol.csv",
    "libreview-clinic-us.csv",
    "libreview-daymonth.csv",
    "libreview-translated.csv",
    "dexcom-clarity.csv",
    "dexcom-clarity-tab.txt",
    "nightscout-entries.json",
    "nightscout-autumn.json",
    "nightscout-entries.tsv",
    "nightscout-entries.csv",
    "tidepool.json",
    "xdrip-sidiary.csv",
    "two-column-gap.csv",
    "two-column-utc.csv",
    "libreview-windows1252.csv",
    "dexcom-clarity-utf16le.txt",
    "dexcom-clarity-utf16be.txt",
    "libreview-swedish.csv",
    "libreview-french.csv",
    "libreview-clinic-old.csv",
    "libreview-reader-old.csv",
    "freestyle-reader.txt",
    "libreview-resaved.csv",
    "dexcom-clarity-german.csv",
    "dexcom-clarity-ragged.csv",
    "carelink.csv",
    "ipro2.txt",
    "diasend.csv",
    "glooko-cgm-german.csv",
    "glooko-bg.csv",
    "mysugr.csv",
    "mysugr-danish.csv",
    "tconnect.csv",
    "nightscout-exporter.csv",
    "nightscout-2014.tsv",
    "nightscout-dump.csv",
    "generic-local-utc.csv",
    "generic-swedish.csv",
    "generic-norwegian.csv",
};
// clang-format on
