#pragma once

#include <QString>

// The namespace URIs, relationship types and content types a Word package is made of
// (ECMA-376, transitional), in one place for every part writer.
namespace OoxmlNames {

inline const QString wordNamespace = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
inline const QString relationshipsNamespace =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
inline const QString packageRelationshipsNamespace =
    QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
inline const QString contentTypesNamespace =
    QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types");
inline const QString drawingNamespace =
    QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing");
inline const QString drawingMainNamespace = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/main");
inline const QString pictureNamespace = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/picture");

inline const QString officeDocumentType =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument");
inline const QString corePropertiesType =
    QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties");
inline const QString stylesType =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles");
inline const QString numberingType =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/numbering");
inline const QString settingsType =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings");
inline const QString commentsType =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/comments");
inline const QString hyperlinkType =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink");
inline const QString imageType =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/image");

inline const QString documentContentType =
    QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
inline const QString stylesContentType =
    QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml");
inline const QString numberingContentType =
    QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml");
inline const QString settingsContentType =
    QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml");
inline const QString commentsContentType =
    QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.comments+xml");
inline const QString corePropertiesContentType =
    QStringLiteral("application/vnd.openxmlformats-package.core-properties+xml");
inline const QString relationshipsContentType =
    QStringLiteral("application/vnd.openxmlformats-package.relationships+xml");

} // namespace OoxmlNames
