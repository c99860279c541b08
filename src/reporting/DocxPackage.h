#pragma once

#include "reporting/DocxRelationships.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The parts of a new Word document, and the zip they are packed into. Whoever writes the body
// fills in the word/ parts; the package parts ([Content_Types].xml, _rels/.rels,
// docProps/core.xml, word/settings.xml) are made here from what is present.
struct DocxParts {
    QByteArray document; // word/document.xml
    QByteArray styles;   // word/styles.xml
    // The body's relationships (images, links); those of the other word/ parts are added
    // when packing.
    DocxRelationships relationships;
    QByteArray numbering; // word/numbering.xml; left out when empty
    QByteArray comments;  // word/comments.xml; left out when empty
    struct Media {
        QString name; // inside word/media/, "image1.png"
        QByteArray data;
    };
    QList<Media> media; // PNG images

    // docProps/core.xml.
    QString title;
    QString creator;
    QDateTime created;
};

namespace DocxPackage {

// The .docx file; nothing when the zip cannot be built.
std::optional<QByteArray> pack(const DocxParts &parts);

} // namespace DocxPackage
