/*
 * Builds a started application in a temporary home: the fake chat service as the provider, a key
 * set, and one completed review stored in the history with no conversation sessions. The
 * constructor waits on each asynchronous start-up and history step in turn, so every test begins
 * after history.json has been written. The other members read stored results back from that file,
 * and build the server-sent-event responses that the tests hand to the fake service.
 */
#include "ConversationFixture.h"

#include "core/AppPaths.h"
#include "core/RecordJson.h"
#include "support/SampleRecords.h"

#include <QCoroTask>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// Builds one streaming line as "data: " plus a compact JSON body with a single choice whose delta
// holds `text` under `key`; the line carries no line break, because the separator is given to sse
// separately.
QByteArray event(const char *key, const QString &text)
{
    const QJsonObject delta{{QLatin1String(key), text}};
    const QJsonObject choice{{u"index"_s, 0}, {u"delta"_s, delta}};
    const QJsonObject body{{u"choices"_s, QJsonArray{choice}}};
    return "data: " + QJsonDocument(body).toJson(QJsonDocument::Compact);
}

} // namespace

ConversationFixture::ConversationFixture()
    : m_defaults(m_home.path() + u"/settings.ini"_s, QSettings::IniFormat)
    , m_keyringService(u"PactoraReviewTest-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    AppState::Services services;
    services.settingsStore = std::make_unique<SettingsStore>(&m_defaults);
    services.credentialsStorage =
        std::make_unique<CredentialsStorage>(CredentialsStorage::defaultFileURL(), m_keyringService);
    m_appState = QCoro::waitFor(AppState::create(std::move(services)));
    // Discards the review service's diagnostic text.
    m_appState->reviewService().setDiagnosticSink([](const QString &) {});

    Settings settings = m_appState->settings();
    // Every chat request goes to the fake service.
    settings.provider.baseURL = m_chat.baseURL();
    settings.provider.reasonerModel = u"reasoner-under-test"_s;
    m_appState->setSettings(settings);
    setApiKey(u"sk-conversation"_s);

    m_result = reviewResult(u"lease.docx"_s, 0);
    m_result.outputs = {u"flow"_s,       u"概要 overview"_s, u"基础 foundation"_s, u"业务 business"_s,
                        u"法律 legal"_s, u"findings"_s,      u"总结 summary"_s};
    HistoryController &history = m_appState->historyController();
    (void)QTest::qWaitFor([&] { return QFile::exists(AppPaths::applicationSupportDirectory()); }, 5000);
    const HistoryRecord draft = QCoro::waitFor(history.createDraftRecord(u"新的审阅"_s));
    // The same contract text is passed to configure in the view model tests, so the context they
    // check matches what is stored here.
    QCoro::waitFor(history.applyReviewResult(draft.id, m_result, u"第一条 租金每月 5,000 元。"_s));
    // The controller gives a result without sessions its first one; the tests start from none.
    QCoro::waitFor(history.updateReviewResult(m_result.id, [](ReviewResult &r) { r.conversations = {}; }));
}

ConversationFixture::~ConversationFixture() = default;

QString ConversationFixture::historyFilePath() const
{
    return AppPaths::applicationSupportDirectory() + u"/history.json"_s;
}

std::optional<ReviewResult> ConversationFixture::resultInFile(const QUuid &id) const
{
    // Reads what is on disk rather than the controller's records, so tests observe what was
    // actually written.
    QFile file(historyFilePath());
    // A missing or unopenable file gives nullopt.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonArray records = QJsonDocument::fromJson(file.readAll()).array();
    for (const QJsonValue &value : records) {
        // Entries that do not decode are skipped rather than ending the search.
        const std::optional<HistoryRecord> record = RecordJson::historyRecordFromJson(value);
        if (record && record->reviewResult && record->reviewResult->id == id)
            return record->reviewResult;
    }
    return std::nullopt;
}

void ConversationFixture::setApiKey(const QString &key)
{
    m_appState->setCredentials(Credentials{key});
}

QByteArray ConversationFixture::reasoningEvent(const QString &text)
{
    return event("reasoning_content", text);
}

QByteArray ConversationFixture::answerEvent(const QString &text)
{
    return event("content", text);
}

FakeChatService::Response ConversationFixture::streamedAnswer(const QStringList &reasoning, const QStringList &answer,
                                                              int delayMs)
{
    QList<QByteArray> lines;
    for (const QString &piece : reasoning)
        lines.append(reasoningEvent(piece));
    for (const QString &piece : answer)
        lines.append(answerEvent(piece));
    // The stream ends with [DONE] after every reasoning piece and then every answer piece, in that
    // order.
    lines.append("data: [DONE]");
    // Five-byte chunks split the three-byte UTF-8 Chinese characters across chunks.
    return FakeChatService::Response::sse(lines, "\n", 5, delayMs);
}

FakeChatService::Response ConversationFixture::stallingAnswer(const QString &firstPiece)
{
    // A 4096-byte chunk holds the whole first piece, so it arrives at once, and stall then keeps
    // the connection open with nothing more sent.
    FakeChatService::Response response = FakeChatService::Response::sse({answerEvent(firstPiece)}, "\n", 4096);
    response.stall = true;
    return response;
}
