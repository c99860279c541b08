#pragma once

#include "core/Records.h"

#include <QList>
#include <QString>

#include <optional>

// Keeps the requirement templates in "templates.json" in the application folder. Small and
// written whole, so it works synchronously on the UI thread.
class TemplateStore
{
public:
    static QString defaultFileURL();

    explicit TemplateStore(QString fileURL = defaultFileURL());

    const QString &fileURL() const { return m_fileURL; }

    // The stored list; empty when the file is missing or cannot be read. Never fails.
    QList<RequirementTemplate> load() const;
    // Writes the whole list atomically. A failure is also written as one line to standard
    // output; the file then keeps its previous content. Returns the failure's description, or
    // nothing when the list is on disk.
    std::optional<QString> save(const QList<RequirementTemplate> &templates) const;

private:
    QString m_fileURL;
};
