#pragma once

#include <QByteArrayView>
#include <optional>

// A time that carries its zone or offset, as Nightscout's dateString may
// write it, in seconds since 1970 UTC:
//   "2015-02-20T20:34:59.000Z", "2015-02-20T15:34:59-05:00" (ISO 8601),
//   "Fri Feb 20 15:34:59 EST 2015" (as date(1) prints it),
//   "Fri Feb 20 2015 15:34:59 GMT-0500 (EST)" (as JavaScript prints it).
// The zone's abbreviation must be one of the common North American and
// European ones (EST, CEST, BST, …). None for a time without a zone, whose
// place in time is unknown.
std::optional<qint64> zonedTimeFromText(QByteArrayView text);
