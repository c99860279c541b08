#pragma once

#include <QString>

// The fixed HTML, CSS and script pieces the result pages are assembled from. They are data files
// compiled into the ":/rendering/pages" resource and must be used byte for byte.
namespace PagePieces {

// The piece stored under ":/rendering/pages/<fileName>", read once and kept.
const QString &piece(const QString &fileName);

// The opening every page shares, from the doctype to its html and body rule, which it leaves open
// after `overflow: ` with the given value; the page's own piece goes on with ";".
QString head(const QString &overflow);

// Script lines declaring a constant that holds text from outside, preceded by the decoder they
// use (decodeBase64Unicode). The text travels base64-encoded, so nothing in it can end the script
// element or become code. One per script element.
QString encodedConstant(const QString &name, const QString &text);

} // namespace PagePieces
