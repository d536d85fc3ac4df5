// Random bytes as an export: recognised, read, split into days and written
// as day tables, as tovik-import and the window's import do (without the
// files). Every table must read back through the one day-table reader to
// exactly the readings it was made from.
#include "../tests/exports/DayDifference.h"
#include "DayTableReading.h"
#include "DayTableText.h"
#include "Import.h"
#include "ImportError.h"

#include <QBuffer>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the date order, as --date-order would.
    ImportOptions options;
    options.timeZone = "Europe/Stockholm";
    options.dateOrder = DateOrder(data[0] % 3);
    QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    try {
        const ExportReadings readings = readExport(device, options);
        const SplitDays split =
            splitIntoDays({readings}, importTimeZone(options), readings.name, QString());
        for (const DayReadings &day : split.days) {
            // Every day needs a date to name its table by: "2024-03-01.tab".
            if (!day.date.isValid() || dayTableFileName(day).size() != 14)
                std::abort();
            DayReadings shown = day;
            shown.name = oneLine(day.name);
            if (!dayDifference(readDayTableText(dayTableText(day)), shown).isEmpty())
                std::abort();
        }
    } catch (const ImportError &) {
        // a file that cannot be imported says why, as it should
    }
    return 0;
}
