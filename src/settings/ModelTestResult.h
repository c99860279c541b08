#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

// The outcome of testing one model: it answered (at that time), or it failed with that message.
struct ModelTestResult {
    struct TestStatus {
        enum class Kind { success, failure };

        Kind kind = Kind::success;
        QDateTime date;  // success only
        QString message; // failure only

        static TestStatus success(const QDateTime &date) { return {Kind::success, date, {}}; }
        static TestStatus failure(const QString &message) { return {Kind::failure, {}, message}; }
        bool isSuccess() const { return kind == Kind::success; }

        friend bool operator==(const TestStatus &, const TestStatus &) = default;
    };

    QUuid id;
    QString modelName;
    TestStatus status;

    // The status line of a result row: "连接成功" or "失败：" and the message. These two stay
    // Chinese in both interface languages, like the other connection messages of the sheet.
    QString statusText() const;

    friend bool operator==(const ModelTestResult &, const ModelTestResult &) = default;
};

// The message shown in the settings sheet after a save (or a test that could not start).
struct InlineMessage {
    enum class Kind { success, error };

    Kind kind = Kind::success;
    QString text;

    static InlineMessage success(const QString &text) { return {Kind::success, text}; }
    static InlineMessage error(const QString &text) { return {Kind::error, text}; }

    friend bool operator==(const InlineMessage &, const InlineMessage &) = default;
};
