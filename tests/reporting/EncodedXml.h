#pragma once

#include <QByteArray>
#include <QString>

// XML text as bytes in another encoding than UTF-8, the way programs other than Word may write a
// part: the declaration names the encoding (one is added when the text has none), UTF-16 starts
// with its byte order mark, and characters the encoding cannot hold become character
// references. encoding: "UTF-16LE" or "UTF-16BE" (declared as "UTF-16"), or any name Qt's
// converters know ("windows-1252", "GB18030").
QByteArray encodedXml(const QString &xml, const QByteArray &encoding);
