#include "engine/ReviewService.h"

#include "core/L.h"
#include "engine/ChatTransfer.h"
#include "engine/CompletionsEndpoint.h"
#include "engine/ReviewPipeline.h"
#include "engine/ServiceErrorMapper.h"
#include "engine/ServiceStatusError.h"
#include "engine/SseLineReader.h"
#include "engine/StreamEventHandler.h"
#include "engine/TransportError.h"

using namespace Qt::StringLiterals;

namespace {

void throwIfCancelled(const CancellationToken &cancellation)
{
    if (cancellation.isCancelled())
        throw TransportError::cancellation();
}

// DeepSeek's service needs a key; a custom service may take none.
void requireKey(const Settings &settings, const Credentials &credentials)
{
    if (!settings.acceptsAPIKey(credentials.apiKey))
        throw ReviewError::missingAPIKey();
}

QUrl endpointOrThrow(const QString &baseURL)
{
    const auto endpoint = makeCompletionsURL(baseURL);
    if (!endpoint)
        throw ReviewError::invalidAPIEndpoint();
    return *endpoint;
}

// Reads a 2xx body as server-sent events into the handler, until "[DONE]" or the body's end.
// Returns the body's bytes while no event had come, up to keepPlain of them: an error envelope, or
// the one JSON answer of a service that does not stream. Throws decodingFailed for a body past the
// stream limit or a line that never ends (the transfer is aborted), and the service's error for an
// event that carries one.
QCoro::Task<QByteArray> readEvents(ChatTransfer &transfer, StreamEventHandler &handler,
                                   const CancellationToken &cancellation, qint64 keepPlain)
{
    SseLineReader reader(ResponseLimits::maxStreamLineBytes);
    QList<QByteArrayView> lines;
    QByteArray lastLine;
    qint64 bodyBytes = 0;
    QByteArray bodyWithoutEvents;
    // A first line longer than any event line, before any event: the one JSON answer of a service
    // that does not stream; the rest is only kept (up to keepPlain), not read as lines.
    bool plain = false;
    for (;;) {
        const std::optional<QByteArray> chunk = co_await transfer.nextChunk();
        lines.clear();
        bool lineTooLong = false;
        if (chunk && plain) {
            if (bodyWithoutEvents.size() + chunk->size() > keepPlain) {
                transfer.abort();
                throw ReviewError::decodingFailed();
            }
            bodyWithoutEvents += *chunk;
            continue;
        }
        if (chunk) {
            bodyBytes += chunk->size();
            if (bodyBytes > ResponseLimits::maxStreamBodyBytes) {
                transfer.abort();
                throw ReviewError::decodingFailed();
            }
            if (handler.totalDataLines() == 0 && bodyWithoutEvents.size() < keepPlain)
                bodyWithoutEvents += chunk->left(keepPlain - bodyWithoutEvents.size());
            lineTooLong = !reader.feed(*chunk, lines);
        } else {
            lastLine = reader.takeRemainder();
            lines.append(lastLine);
        }
        for (const QByteArrayView line : std::as_const(lines)) {
            // A callback may have cancelled us; a cancelled request hands on nothing more.
            throwIfCancelled(cancellation);
            if (handler.handleLine(line) == StreamEventHandler::LineResult::done) {
                transfer.abort(); // the rest of the stream is abandoned
                co_return bodyWithoutEvents;
            }
        }
        if (!chunk)
            co_return bodyWithoutEvents;
        if (lineTooLong && handler.totalDataLines() == 0 && bodyWithoutEvents.size() == bodyBytes &&
            bodyBytes < keepPlain) {
            plain = true;
        } else if (lineTooLong) {
            // A peer that never ends its line would otherwise grow our memory without bound.
            transfer.abort();
            throw ReviewError::decodingFailed();
        }
    }
}

} // namespace

ReviewService::ReviewService(QNetworkAccessManager *network, Configuration configuration, QObject *parent)
    : QObject(parent)
    , m_network(network)
    , m_configuration(configuration)
{}

ChatTransfer::Timeouts ReviewService::timeoutsFor(const Settings &settings) const
{
    return {std::chrono::seconds(settings.firstTokenWaitSeconds), m_transferTimeout};
}

QCoro::Task<QString> ReviewService::sendRequest(QString prompt, double temperature, QString modelName,
                                                Settings settings, Credentials credentials, AppLanguage language,
                                                CancellationToken cancellation, PieceCallback onPiece) const
{
    const QUrl endpoint = endpointOrThrow(settings.provider.baseURL);
    throwIfCancelled(cancellation);

    const ChatCompletionPayload payload{
        modelName,
        {{u"system"_s, ChatCompletionWire::reviewSystemPrompt(language)}, {u"user"_s, prompt}},
        temperature,
    };
    // Asked for as a stream: the pieces keep the connection alive while a slow model writes a
    // long answer, and show as they come.
    ChatTransfer transfer(m_network, endpoint, credentials.apiKey, payload.toStreamingJson(), timeoutsFor(settings),
                          cancellation);
    const int status = co_await transfer.waitForStatus();
    if (!ServiceErrorMapper::isSuccessStatus(status)) {
        const std::optional<QByteArray> body = co_await transfer.readBody(ResponseLimits::maxOneShotBodyBytes);
        throw ServiceStatusError(ServiceErrorMapper::errorForStatus(status, body.value_or(QByteArray())), status);
    }
    QString answer;
    StreamEventHandler handler(
        {},
        [&answer, &onPiece](const QString &piece) {
            answer += piece;
            if (onPiece)
                onPiece(piece);
        },
        [](const QString &) {});
    QCoro::Task<QByteArray> reading = readEvents(transfer, handler, cancellation, ResponseLimits::maxOneShotBodyBytes);
    const QByteArray plainBody = co_await reading;
    throwIfCancelled(cancellation);
    handler.finish();
    if (handler.totalDataLines() == 0) {
        // A service that does not stream answered with one JSON body, read as it always was.
        const QString whole = ServiceErrorMapper::answerFromSuccessBody(plainBody);
        if (onPiece)
            onPiece(whole);
        co_return whole;
    }
    const QString trimmed = answer.trimmed();
    if (trimmed.isEmpty())
        throw ServiceErrorMapper::noAnswerInStream({});
    co_return trimmed;
}

QCoro::Task<QStringList> ReviewService::listModels(Settings settings, Credentials credentials,
                                                   CancellationToken cancellation) const
{
    requireKey(settings, credentials);
    const std::optional<QUrl> endpoint = makeModelsURL(settings.provider.baseURL);
    if (!endpoint)
        throw ReviewError::invalidAPIEndpoint();
    throwIfCancelled(cancellation);
    ChatTransfer transfer(m_network, *endpoint, credentials.apiKey, std::nullopt, timeoutsFor(settings), cancellation);
    const int status = co_await transfer.waitForStatus();
    const std::optional<QByteArray> body = co_await transfer.readBody(ResponseLimits::maxOneShotBodyBytes);
    if (!ServiceErrorMapper::isSuccessStatus(status))
        throw ServiceStatusError(ServiceErrorMapper::errorForStatus(status, body.value_or(QByteArray())), status);
    const std::optional<QStringList> models =
        body ? ServiceErrorMapper::modelsFromListing(*body) : std::optional<QStringList>();
    if (!models)
        throw ReviewError::serviceError(L::text(u"服务没有给出可读的模型列表（GET /models）。"_s,
                                                u"The service gave no model list that could be read (GET /models)."_s));
    co_return *models;
}

QList<ChatCompletionPayload::Message>
ReviewService::buildConversationMessages(const QString &question, const QString &context,
                                         const QList<ConversationMessage> &history) const
{
    QList<ChatCompletionPayload::Message> messages;
    messages.reserve(history.size() + 2);
    messages.append({u"system"_s, m_prompts.chatSystemMessage(context)});
    for (const ConversationMessage &message : history)
        messages.append({message.role, message.content});
    messages.append({u"user"_s, question});
    return messages;
}

QCoro::Task<void> ReviewService::sendConversationRequestWithStreaming(
    QList<ChatCompletionPayload::Message> messages, double temperature, QString modelName, Settings settings,
    Credentials credentials, PieceCallback onThinking, PieceCallback onResponse, CancellationToken cancellation) const
{
    const QUrl endpoint = endpointOrThrow(settings.provider.baseURL);
    throwIfCancelled(cancellation);

    const ChatCompletionPayload payload{modelName, std::move(messages), temperature};
    ChatTransfer transfer(m_network, endpoint, credentials.apiKey, payload.toStreamingJson(), timeoutsFor(settings),
                          cancellation);
    const int status = co_await transfer.waitForStatus();
    if (!ServiceErrorMapper::isSuccessStatus(status)) {
        // The body is not read on this path, error envelope or not.
        transfer.abort();
        throw ServiceErrorMapper::httpStatusError(status);
    }

    StreamEventHandler handler(std::move(onThinking), std::move(onResponse), m_diagnostics);
    handler.start();
    QCoro::Task<QByteArray> reading = readEvents(transfer, handler, cancellation, ServiceErrorMapper::maxEnvelopeBytes);
    const QByteArray bodyWithoutEvents = co_await reading;
    throwIfCancelled(cancellation);
    handler.finish();
    // The reasoning that did arrive stays with the caller, but a stream that carried no answer is
    // a failure, not an empty success.
    if (handler.responseChunks() == 0)
        throw ServiceErrorMapper::noAnswerInStream(handler.totalDataLines() == 0 ? bodyWithoutEvents : QByteArray());
}

std::unique_ptr<ReviewRun> ReviewService::prepareReview(LoadedDocument document, QString documentName, QString position,
                                                        QString additionalRequest, Settings settings,
                                                        Credentials credentials, std::optional<Playbook> playbook) const
{
    // The key is checked before the stance that the run checks.
    requireKey(settings, credentials);
    ReviewPipeline::SendStage send = [this, settings, credentials](ReviewPipeline::Stage, QString prompt,
                                                                   CancellationToken token,
                                                                   ReviewPipeline::StagePiece onPiece) {
        return sendRequest(std::move(prompt), ReviewPipeline::stageTemperature, settings.provider.chatModel, settings,
                           credentials, settings.language, std::move(token), std::move(onPiece));
    };
    ReviewRequest request{std::move(document),          std::move(documentName), std::move(position),
                          std::move(additionalRequest), settings.language,       settings.requestsAtOnce,
                          std::move(playbook)};
    return std::make_unique<ReviewRun>(std::move(send), m_prompts, std::move(request));
}

QCoro::Task<QString> ReviewService::repairFlowchart(QString code, QString parserError, Settings settings,
                                                    Credentials credentials, CancellationToken cancellation) const
{
    requireKey(settings, credentials);
    QString prompt = m_prompts.flowchartRepair(code, parserError, settings.language);
    QCoro::Task<QString> answer =
        sendRequest(std::move(prompt), flowchartRepairTemperature, settings.provider.chatModel, settings, credentials,
                    settings.language, std::move(cancellation));
    co_return co_await answer;
}

QCoro::Task<QString> ReviewService::draftAmendments(QList<AmendmentDrafts::Item> items, QString reviewPosition,
                                                    Settings settings, Credentials credentials,
                                                    CancellationToken cancellation) const
{
    requireKey(settings, credentials);
    QString prompt = m_prompts.amendmentDraft(items, reviewPosition, settings.language);
    QCoro::Task<QString> answer = sendRequest(std::move(prompt), amendmentDraftTemperature, settings.provider.chatModel,
                                              settings, credentials, settings.language, std::move(cancellation));
    co_return co_await answer;
}

QCoro::Task<QString> ReviewService::regenerateFlowchart(QString contractText, Settings settings,
                                                        Credentials credentials, CancellationToken cancellation) const
{
    requireKey(settings, credentials);
    QString prompt = m_prompts.mermaid(contractText, settings.language);
    QCoro::Task<QString> answer =
        sendRequest(std::move(prompt), ReviewPipeline::stageTemperature, settings.provider.chatModel, settings,
                    credentials, settings.language, std::move(cancellation));
    co_return co_await answer;
}
