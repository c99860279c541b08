#pragma once

#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>

// Where the result pages and their libraries live: one scheme with one fixed host, answered from
// memory by the page scheme handler.
namespace PageAddresses {

inline constexpr char scheme[] = "pactora-page";

// The address of the n-th published page.
QUrl pageUrl(quint64 number);

// The address a page loads a bundled library from ("<baseName>.js").
QUrl libraryUrl(QStringView baseName);

// The base name of the library a page asks for at this address, or nothing for other addresses.
std::optional<QString> libraryBaseName(const QUrl &url);

} // namespace PageAddresses
