#pragma once

#include "ExportFormat.h"
#include "ExportReadings.h"
#include "ImportOptions.h"

class ByteStream;

// One reader per export format. Each takes the stream after detection has
// named the format, reads it to its end and yields every reading in it; a
// row that cannot be read ends the reading with an ImportError naming its line.
ExportReadings readLibreView(ByteStream &stream, const DetectedExport &found, DateOrder order);
ExportReadings readDexcomClarity(ByteStream &stream, const DetectedExport &found);
ExportReadings readNightscoutJson(ByteStream &stream);
ExportReadings readNightscoutText(ByteStream &stream, const DetectedExport &found);
ExportReadings readTidepoolJson(ByteStream &stream);
ExportReadings readXDrip(ByteStream &stream, const DetectedExport &found);
ExportReadings readTwoColumn(ByteStream &stream, const DetectedExport &found);
