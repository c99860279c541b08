#pragma once

#include "core/Settings.h"

#include <QCoroTask>
#include <QString>
#include <optional>

// Keeps the API key in the operating system's secret store (never in a file of ours). Earlier
// versions kept it in a plain "credentials.json", in the application folder or in the legacy
// folder. Such a key is read from where it is and moved into the secret store, once. From the
// moment the secret store has been given a key or told to forget it, a marker beside `fileURL`
// says so, and no older file is read again: a cleared key stays cleared, a replaced one replaced.
// The secret store answers asynchronously, so the operations are coroutines.
class CredentialsStorage
{
public:
    static QString defaultFileURL();
    static QString defaultLegacyFileURL();

    explicit CredentialsStorage(QString fileURL = defaultFileURL(), QString service = QStringLiteral("PactoraReview"),
                                QString key = QStringLiteral("apiKey"), QString legacyFileURL = defaultLegacyFileURL());

    const QString &fileURL() const { return m_fileURL; }
    const QString &legacyFileURL() const { return m_legacyFileURL; }
    const QString &service() const { return m_service; }
    const QString &key() const { return m_key; }
    // Present once the secret store is where the key lives.
    QString keyringMarkerURL() const;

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
    QString m_legacyFileURL;
};
