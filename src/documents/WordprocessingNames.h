#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The names that reading a WordprocessingML body depends on, shared by the loader's reader and by
// the writer of annotated copies, which must walk the body exactly as the reader does.
namespace WordprocessingNames {

inline const QString wordNamespace = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
inline const QString strictWordNamespace = QStringLiteral("http://purl.oclc.org/ooxml/wordprocessingml/main");
inline const QString compatibilityNamespace =
    QStringLiteral("http://schemas.openxmlformats.org/markup-compatibility/2006");

inline bool isWord(QStringView uri)
{
    return uri == wordNamespace || uri == strictWordNamespace;
}

// "w:p" with prefix "w" gives "p"; an empty prefix stands for the default namespace.
std::optional<QStringView> localNameIn(QStringView qualifiedName, const std::optional<QString> &prefix);

// Elements whose whole subtree adds nothing to the text, or must not (deleted text, field
// instructions such as " PAGE ", paragraph and run properties with their tab-stop definitions).
bool isSkippedWordElement(QStringView name);

} // namespace WordprocessingNames
