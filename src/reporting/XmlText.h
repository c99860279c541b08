#pragma once

#include <QString>
#include <QStringView>

// Text made safe for XML 1.0, which has no way at all to carry most control characters, the
// non-characters U+FFFE/U+FFFF or an unpaired surrogate: a writer that passes them on produces
// a file that Word and LibreOffice refuse to open. They are dropped; everything else is kept.
namespace XmlText {

bool isAllowed(char32_t c);
// The text without the characters XML 1.0 forbids.
QString withoutForbidden(QStringView text);
// For splicing into markup by hand: forbidden characters dropped, & < > " escaped, and tab,
// line feed and carriage return written as character references so that attribute values and
// text keep them exactly.
QString escaped(QStringView text);

} // namespace XmlText
