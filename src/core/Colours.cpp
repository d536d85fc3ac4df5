#include "Colours.h"

#include "IntConversion.h"

#include <QGuiApplication>
#include <QPalette>
#include <array>

namespace {

struct NamedColour {
    const char *name;
    ColourValue value;
};

constexpr std::array<NamedColour, 9> colourNames{{
    {"Black", 0x000000},
    {"Blue", 0xFF0000},
    {"Green", 0x008000},
    {"Red", 0x0000FF},
    {"Yellow", 0x00FFFF},
    {"Aqua", 0xFFFF00},
    {"White", 0xFFFFFF},
    {"Window", clWindow},
    {"Bakgrund", bandColour},
}};

struct SystemColourRole {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The desktop's system colours by index, each mapped onto the palette role
// that plays the same part in a Qt application.
constexpr std::array<SystemColourRole, 32> systemColourRoles{{
    {QPalette::Active, QPalette::Button},          // 0 scroll bar
    {QPalette::Active, QPalette::Window},          // 1 desktop
    {QPalette::Active, QPalette::Highlight},       // 2 active caption
    {QPalette::Inactive, QPalette::Highlight},     // 3 inactive caption
    {QPalette::Active, QPalette::Window},          // 4 menu
    {QPalette::Active, QPalette::Base},            // 5 window background
    {QPalette::Active, QPalette::Shadow},          // 6 window frame
    {QPalette::Active, QPalette::WindowText},      // 7 menu text
    {QPalette::Active, QPalette::WindowText},      // 8 window text
    {QPalette::Active, QPalette::HighlightedText}, // 9 caption text
    {QPalette::Active, QPalette::Window},          // 10 active border
    {QPalette::Inactive, QPalette::Window},        // 11 inactive border
    {QPalette::Active, QPalette::Dark},            // 12 application workspace
    {QPalette::Active, QPalette::Highlight},       // 13 highlight
    {QPalette::Active, QPalette::HighlightedText}, // 14 highlighted text
    {QPalette::Active, QPalette::Button},          // 15 button face
    {QPalette::Active, QPalette::Dark},            // 16 button shadow
    {QPalette::Disabled, QPalette::Text},          // 17 grey text
    {QPalette::Active, QPalette::ButtonText},      // 18 button text
    {QPalette::Inactive, QPalette::WindowText},    // 19 inactive caption text
    {QPalette::Active, QPalette::Light},           // 20 button highlight
    {QPalette::Active, QPalette::Shadow},          // 21 3-D dark shadow
    {QPalette::Active, QPalette::Midlight},        // 22 3-D light
    {QPalette::Active, QPalette::ToolTipText},     // 23 tooltip text
    {QPalette::Active, QPalette::ToolTipBase},     // 24 tooltip background
    {QPalette::Active, QPalette::Window},          // 25 (unused by desktops)
    {QPalette::Active, QPalette::Link},            // 26 hot light
    {QPalette::Active, QPalette::Highlight},       // 27 gradient active caption
    {QPalette::Inactive, QPalette::Highlight},     // 28 gradient inactive caption
    {QPalette::Active, QPalette::Highlight},       // 29 menu highlight
    {QPalette::Active, QPalette::Window},          // 30 menu bar
    {QPalette::Active, QPalette::Window},          // 31 form
}};

QRgb plainColour(quint32 bits)
{
    return qRgb(bits & 0xFF, (bits >> 8) & 0xFF, (bits >> 16) & 0xFF);
}

} // namespace

std::optional<ColourValue> colourByName(QByteArrayView name)
{
    for (const NamedColour &c : colourNames) {
        if (name == QByteArrayView(c.name))
            return c.value;
    }
    return std::nullopt;
}

std::optional<ColourValue> resolveColourSpec(QByteArrayView text)
{
    if (const auto number = parseLenientInt(text))
        return *number;
    return colourByName(text);
}

QRgb paintedColour(ColourValue value)
{
    const auto bits = static_cast<quint32>(value);
    const quint32 index = bits & 0x00FFFFFFu;
    if ((bits >> 24) == 0x80 && index < systemColourRoles.size()) {
        const SystemColourRole &r = systemColourRoles[index];
        return QGuiApplication::palette().color(r.group, r.role).rgb();
    }
    return plainColour(bits);
}
