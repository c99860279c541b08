#pragma once

#include "appstate/AppState.h"
#include "support/FakeChatService.h"
#include "support/TempHome.h"

#include <QByteArray>
#include <QList>
#include <QSettings>
#include <QString>

#include <memory>

// A started application in a temporary home: the fake chat service as the provider, a key set,
// and one completed review in the history whose result the tests chat about.
class ConversationFixture
{
public:
    ConversationFixture();
    ~ConversationFixture();

    AppState &appState() const { return *m_appState; }
    FakeChatService &chat() { return m_chat; }
    // The completed review as stored (its result has no sessions yet).
    const ReviewResult &storedResult() const { return m_result; }
    QString historyFilePath() const;
    // The stored review result with this id, read back from history.json.
    std::optional<ReviewResult> resultInFile(const QUuid &id) const;
    void setApiKey(const QString &key);

    // One server-sent event line carrying a reasoning piece or an answer piece.
    static QByteArray reasoningEvent(const QString &text);
    static QByteArray answerEvent(const QString &text);
    // A streamed answer: the reasoning pieces, then the answer pieces, then [DONE], cut into
    // chunks of five bytes so that Chinese characters are split between chunks.
    static FakeChatService::Response streamedAnswer(const QStringList &reasoning, const QStringList &answer,
                                                    int delayMs = 1);
    // The answer's first piece, then nothing more on an open connection.
    static FakeChatService::Response stallingAnswer(const QString &firstPiece);

private:
    TempHome m_home;
    QSettings m_defaults;
    FakeChatService m_chat;
    QString m_keyringService;
    std::unique_ptr<AppState> m_appState;
    ReviewResult m_result;
};
