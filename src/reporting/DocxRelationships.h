#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The relationships of word/document.xml as they are handed out while the body is written:
// styles, numbering, images, links, comments.
class DocxRelationships
{
public:
    // Adds a relationship and returns its id ("rId1", "rId2", …). External targets are URLs
    // (links); internal ones are paths relative to word/.
    QString add(const QString &type, const QString &target, bool external = false);

    // word/_rels/document.xml.rels.
    QByteArray part() const;

private:
    struct Relationship {
        QString id;
        QString type;
        QString target;
        bool external = false;
    };

    QList<Relationship> m_relationships;
};
