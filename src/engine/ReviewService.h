#pragma once

#include "core/AppLanguage.h"
#include "core/CancellationToken.h"
#include "core/Records.h"
#include "core/Settings.h"
#include "engine/ChatCompletionPayload.h"
#include "engine/ChatTransfer.h"
#include "engine/DiagnosticSink.h"
#include "engine/PromptTemplates.h"
#include "engine/ReviewRun.h"

#include <QObject>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

// ReviewService::Configuration. Declared outside the class so that it can be a default argument of
// the constructor.
struct ReviewServiceConfiguration {
    // Token limit handed to the document loader; absent means no limit.
    std::optional<qint64> maxInputTokens;
    // A stored setting; every request passes its own temperature.
    double responseTemperature = 0.2;
};

// The application's only client of the language-model service: one-shot requests, the streamed
// chat and the whole review. All requests go through the one network manager the application
// owns, are started and handled on the UI thread, and give it up only while they wait.
//
// Failures are thrown: ReviewError for what the user is told in our words, TransportError (see
// TransportError.h) for failures below HTTP, shown with Qt's description. Every operation takes a
// CancellationToken; cancelling it aborts the transfers and ends the operation with a
// TransportError whose `cancelled` is true.
//
// Coroutine arguments are taken by value: the caller's temporaries are gone by the time the
// request resumes.
class ReviewService : public QObject
{
    Q_OBJECT

public:
    using Configuration = ReviewServiceConfiguration;

    using PieceCallback = std::function<void(const QString &piece)>;

    // The network manager is not owned and must outlive the service and its requests.
    explicit ReviewService(QNetworkAccessManager *network, Configuration configuration = {}, QObject *parent = nullptr);

    const Configuration &configuration() const { return m_configuration; }
    // The application's one network manager, for the few requests that are not chat completions
    // (the update check).
    QNetworkAccessManager *network() const { return m_network; }
    const PromptTemplates &prompts() const { return m_prompts; }

    // Sends one prompt under the review system prompt of `language` and returns the trimmed
    // answer. The answer is asked for as a stream, each piece of its text handed to onPiece as it
    // comes (on the UI thread, in order); a service that answers with one JSON body instead is read
    // as well (its whole answer one piece). Either way the answer returned is the same. Reads the
    // base URL and the first-token wait from the settings.
    QCoro::Task<QString> sendRequest(QString prompt, double temperature, QString modelName, Settings settings,
                                     Credentials credentials, AppLanguage language, CancellationToken cancellation = {},
                                     PieceCallback onPiece = {}) const;

    // The messages of one chat turn: the chat system message with the context, the earlier
    // messages in order (their reasoning is not sent), then the question.
    QList<ChatCompletionPayload::Message> buildConversationMessages(const QString &question, const QString &context,
                                                                    const QList<ConversationMessage> &history) const;

    // Streams one chat answer. onThinking and onResponse run on the UI thread, in stream order,
    // each with only the new piece. Returns when the stream has ended with answer text; pieces
    // already handed on stay with the caller when it fails. Fails with the service's message
    // (serviceError) when an event carries an "error" member, and with a serviceError of ours when
    // the stream ended without any answer text (reasoning alone is no answer).
    QCoro::Task<void> sendConversationRequestWithStreaming(QList<ChatCompletionPayload::Message> messages,
                                                           double temperature, QString modelName, Settings settings,
                                                           Credentials credentials, PieceCallback onThinking,
                                                           PieceCallback onResponse,
                                                           CancellationToken cancellation = {}) const;

    // A review of one contract, ready to start: the key is checked first (missingAPIKey, when the
    // service needs one: Settings::requiresAPIKey), then the
    // stance (missingReviewPosition), and nothing is sent before the caller, connected to it, calls
    // start(). Every stage request goes through sendRequest with the chat model, the untrimmed key
    // and the interface language of `settings` (see ReviewRun.h). With a playbook, the contract is
    // also checked against it, rule by rule.
    std::unique_ptr<ReviewRun> prepareReview(LoadedDocument document, QString documentName, QString position,
                                             QString additionalRequest, Settings settings, Credentials credentials,
                                             std::optional<Playbook> playbook = std::nullopt) const;

    // The flowchart alone, after a review: asks the review model to correct code that did not
    // parse (the repair instruction, the parser's error, the code), or for the flowchart stage
    // again over the contract text. Both check the key first (as prepareReview does) and return the trimmed answer; the
    // answer is model text to be repaired and checked like any flowchart answer.
    // A correction should change as little as it can.
    static constexpr double flowchartRepairTemperature = 0.2;
    QCoro::Task<QString> repairFlowchart(QString code, QString parserError, Settings settings, Credentials credentials,
                                         CancellationToken cancellation = {}) const;
    QCoro::Task<QString> regenerateFlowchart(QString contractText, Settings settings, Credentials credentials,
                                             CancellationToken cancellation = {}) const;

    // One request of amendment drafts (PromptTemplates::amendmentDraft) to the review model. Checks
    // the key first; the answer is read with AmendmentDrafts::read. A draft keeps close to the
    // contract's own wording.
    static constexpr double amendmentDraftTemperature = 0.2;
    QCoro::Task<QString> draftAmendments(QList<AmendmentDrafts::Item> items, QString reviewPosition, Settings settings,
                                         Credentials credentials, CancellationToken cancellation = {}) const;

    // The models the service offers (GET <base>/models), sorted. Fails with the service's own error
    // for an HTTP error, and with a serviceError of ours when the body is no model listing. A key
    // is checked as for every request (a custom service may take none).
    QCoro::Task<QStringList> listModels(Settings settings, Credentials credentials,
                                        CancellationToken cancellation = {}) const;

    // How long an answer may pause between its pieces before it fails (60 seconds; tests shorten
    // it). Before its first piece, the settings' first-token wait applies.
    void setTransferTimeout(std::chrono::milliseconds timeout) { m_transferTimeout = timeout; }
    // Where the streamed chat's diagnostic lines go (standard output unless replaced).
    void setDiagnosticSink(DiagnosticSink sink) { m_diagnostics = std::move(sink); }

private:
    ChatTransfer::Timeouts timeoutsFor(const Settings &settings) const;

    QNetworkAccessManager *m_network;
    Configuration m_configuration;
    PromptTemplates m_prompts;
    std::chrono::milliseconds m_transferTimeout{60000};
    DiagnosticSink m_diagnostics = standardOutputSink();
};
