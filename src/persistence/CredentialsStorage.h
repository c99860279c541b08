#pragma once

#include "core/Settings.h"

#include <QCoroTask>
#include <QString>
#include <optional>

// Keeps the API key in the operating system's secret store (never in a file of ours). Earlier
// versions kept it in "credentials.json"; that file is still read, and removed as soon as the key
// is saved or cleared. The secret store answers asynchronously, so the operations are coroutines.
class CredentialsStorage
{
public:
    static QString defaultFileURL();

    explicit CredentialsStorage(QString fileURL = defaultFileURL(), QString service = QStringLiteral("PactoraReview"),
                                QString key = QStringLiteral("apiKey"));

    const QString &fileURL() const { return m_fileURL; }
    const QString &service() const { return m_service; }
    const QString &key() const { return m_key; }

    // The stored key; never fails: anything missing or unreadable gives an empty key.
    QCoro::Task<Credentials> load() const;
    // Returns the failure's description, or nothing when the key was stored.
    QCoro::Task<std::optional<QString>> save(QString apiKey) const;
    // Removes the stored key. Nothing stored is not an error.
    QCoro::Task<std::optional<QString>> clear() const;

private:
    QString m_fileURL;
    QString m_service;
    QString m_key;
};
