#pragma once

#include <QSize>
#include <QtGlobal>
#include <array>

// Where things lie on the chart: the sizes of its pictures, the mapping of a
// time and a value to a pixel, the grid that lies on that mapping, and the
// rectangles of the header lines. Picture coordinates count pixels from the
// top-left corner, x to the right and y downwards.

// The built-in chart.
inline constexpr QSize chartSize{1031, 787};

// The control that shows the picture in the window; an empty picture that is
// drawn on becomes a blank one of this size.
inline constexpr QSize viewSize{1032, 800};

// The pixel mapping: 06:00 (minute 360) at x = 40, an hour every 40 pixels;
// the value 0 at y = 680, one unit every 34 pixels upwards.
qint32 plotX(qint32 minuteOfDay);
qint32 plotY(qint32 tenths);

// A left, top, right, bottom rectangle whose right and bottom edges lie just
// outside it, as header rectangles are given.
struct TRect {
    qint32 Left = 0;
    qint32 Top = 0;
    qint32 Right = 0;
    qint32 Bottom = 0;
};

// Where a table's name, identity-number and date lines are printed.
inline constexpr TRect nameRect{50, 730, 400, 750};
inline constexpr TRect identityRect{50, 752, 484, 772};
inline constexpr TRect dateRect{50, 772, 484, 792};

// One line of the grid every two hours from 06:00 (hour 6) to 06:00 the next
// day (hour 30), on or just right of plotX of its hour, from the top row down
// to its last row.
struct HourLine {
    int hour;
    int firstColumn;
    std::array<int, 3> greys; // grey level of each column over white; FF covers nothing
    int lastRow;
};

inline constexpr HourLine hourLines[] = {
    {6, 40, {0xE6, 0x00, 0x97}, 679},    {8, 120, {0x00, 0x45, 0xFF}, 679},
    {10, 200, {0x00, 0x35, 0xFF}, 677},  {12, 281, {0x00, 0x69, 0xFF}, 679},
    {14, 360, {0x1F, 0x14, 0xFF}, 679},  {16, 441, {0x00, 0x48, 0xFF}, 677},
    {18, 521, {0x00, 0x37, 0xFF}, 679},  {20, 601, {0x0B, 0x27, 0xFF}, 674},
    {22, 681, {0x1C, 0x15, 0xFF}, 679},  {24, 760, {0x71, 0x00, 0xFF}, 678},
    {26, 841, {0x3E, 0x00, 0xFF}, 677},  {28, 921, {0x3E, 0x00, 0xFF}, 677},
    {30, 1001, {0x4F, 0x00, 0xFF}, 677},
};

// One line for each even value from 18 down to 2, two rows high, one of which
// is plotY of its value; colours are written RRGGBB.
struct ValueLine {
    int value;
    int firstColumn;
    int upperRow;
    quint32 upper, lower;
};

inline constexpr int valueLinesEnd = 1002; // the last column of every value line

inline constexpr ValueLine valueLines[] = {
    {18, 40, 67, 0x191919, 0x191919},  {16, 41, 135, 0x191919, 0x191919},
    {14, 40, 203, 0x191919, 0x191919}, {12, 40, 272, 0x000000, 0x5F5F5F},
    {10, 41, 339, 0x1C1919, 0x0C1919}, {8, 40, 407, 0x0C1919, 0x282626},
    {6, 40, 475, 0x0F1919, 0x0F1919},  {4, 40, 543, 0x262626, 0x191919},
    {2, 40, 612, 0x000000, 0x5F5F5F},
};
