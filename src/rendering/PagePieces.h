#pragma once

#include <QString>

// The fixed HTML, CSS and script pieces the result pages are assembled from. They are data files
// compiled into the ":/rendering/pages" resource and must be used byte for byte.
namespace PagePieces {

// The piece stored under ":/rendering/pages/<fileName>", read once and kept.
const QString &piece(const QString &fileName);

} // namespace PagePieces
