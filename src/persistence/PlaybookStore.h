#pragma once

#include "core/Records.h"

#include <QList>
#include <QString>

#include <optional>

// Keeps the user's playbooks in "playbooks.json" beside the templates. Small and written whole, so
// it works synchronously on the UI thread, as the templates do.
class PlaybookStore
{
public:
    static QString defaultFileURL();

    explicit PlaybookStore(QString fileURL = defaultFileURL());

    const QString &fileURL() const { return m_fileURL; }

    // Whether there is a file at all (none yet: the starter playbooks stand in for it).
    bool hasFile() const;
    // The stored playbooks; empty when the file is missing or cannot be read. Never fails.
    QList<Playbook> load() const;
    // Writes them all atomically, owner-only; a file that cannot be read is set aside first, never
    // written over. A failure is also written as one line to standard output, and the file keeps
    // its previous content. Returns the failure's description, or nothing when they are on disk.
    std::optional<QString> save(const QList<Playbook> &playbooks) const;

private:
    QString m_fileURL;
};
