#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

// The page libraries ship as files in the "Resources/Web" folder beside the executable and are
// served to the pages from there; a library whose file is missing or does not look real is loaded
// from the public CDN instead. Every address and version of a library stands here and only here.
namespace BundledScripts {

struct Library {
    // The file is "<baseName>.js".
    QStringView baseName;
    // Where the CDN serves the same library, below cdnBaseURL.
    QStringView cdnPath;
    // A file this size or smaller is not the library.
    qint64 minimumSize;
    // A UTF-8 file holding this marker stands for an absent library.
    QStringView placeholderMarker;
};

// The public CDN every fallback script tag points at; also what the page network filter lets through.
inline constexpr QStringView cdnBaseURL = u"https://cdn.jsdelivr.net";

inline constexpr Library dompurify{u"dompurify.min", u"/npm/dompurify@3.5.1/dist/purify.min.js", 256, u"[Placeholder]"};
inline constexpr Library marked{u"marked.min", u"/npm/marked@12.0.2/marked.min.js", 256, u"[Placeholder]"};
inline constexpr Library mermaid{u"mermaid.min", u"/npm/mermaid@10/dist/mermaid.min.js", 1024,
                                 u"[Mermaid Placeholder]"};
inline constexpr std::array<Library, 3> libraries{dompurify, marked, mermaid};

// The folder the build copies the libraries into: <executable folder>/Resources/Web.
QString defaultDirectory();

// The bytes of "<directory>/<baseName>.js", or nothing when the file is missing, unreadable, no
// larger than the library's minimum size, or a UTF-8 text holding its placeholder marker.
std::optional<QByteArray> libraryFile(const QString &directory, const Library &library);

// The library's address on the CDN.
QString cdnUrl(const Library &library);

// The library with this base name, if it is one of the page libraries.
std::optional<Library> libraryNamed(QStringView baseName);

// The script element a page loads the library with: from the page scheme when the folder holds a
// real file, else from the CDN.
QString scriptTag(const QString &directory, const Library &library);

} // namespace BundledScripts
