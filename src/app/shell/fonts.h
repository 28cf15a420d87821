#pragma once

#include <QByteArray>
#include <QFont>
#include <QString>

// The two typefaces of the program, registered once from the read-only data folder.
namespace Fonts {

// Starts loading the system's font configuration on a thread of its own, before
// the application object exists: it takes about as long as everything start-up does
// before it registers the fonts, which waits for it. Where Qt does not take its fonts
// from that configuration it does nothing.
void read_system_configuration_ahead();
void register_fonts();
// Whether the system's fonts of `family` hold the font file `font`: one of its length
// whose table directory (every table's place, length and checksum) is the same. Where
// Qt does not take its fonts from the system's configuration: false.
bool system_holds(const QByteArray &font, const char *family);
// Regular (FONT) and semibold (BOLD) at a pixel size.
QFont FONT(int pixels = 14);
QFont BOLD(int pixels = 14);
// Family names for style sheets.
QString regular_family();
QString bold_family();

} // namespace Fonts
