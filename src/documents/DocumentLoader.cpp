#include "documents/DocumentLoader.h"

#include "core/GraphemeCounter.h"
#include "core/ReviewError.h"
#include "documents/DocxTextExtractor.h"
#include "documents/PdfTextExtractor.h"
#include "documents/PlainTextDecoder.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <new>

using namespace Qt::StringLiterals;

namespace {

// The text after the last dot of the file name, as written; empty when there is no dot.
QString fileExtension(const QString &path)
{
    const QStringView name = QStringView(path).sliced(path.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.sliced(dot + 1).toString();
}

// "\r\n" and lone "\r" (old Mac files) both become "\n", in one pass over the text in place.
// Not QString::replace: it shifts the whole rest of the text once per 1,024 matches, so a file
// with Windows line endings costs time growing with the square of its size (a 20 MB contract
// spent longer there than in decoding).
QString normalizeLineEndings(QString text)
{
    qsizetype from = text.indexOf(u'\r');
    if (from < 0)
        return text;
    QChar *units = text.data();
    const qsizetype size = text.size();
    qsizetype to = from;
    while (from < size) {
        // units[from] is a '\r': it ends a line, together with a '\n' right after it.
        units[to++] = u'\n';
        ++from;
        if (from < size && units[from] == u'\n')
            ++from;
        const qsizetype nextReturn = QStringView(units + from, size - from).indexOf(u'\r');
        const qsizetype end = nextReturn < 0 ? size : from + nextReturn;
        std::copy(units + from, units + end, units + to); // to <= from: a forward copy is safe
        to += end - from;
        from = end;
    }
    text.truncate(to);
    return text;
}

} // namespace

std::optional<DocumentKind> DocumentLoader::detectDocumentKind(const QString &path)
{
    const QString extension = fileExtension(path).toLower();
    if (extension == u"txt")
        return DocumentKind::plainText;
    if (extension == u"pdf")
        return DocumentKind::pdf;
    if (extension == u"docx")
        return DocumentKind::docx;
    return std::nullopt;
}

LoadedDocument DocumentLoader::loadDocument(const QString &from, std::optional<qint64> maxEstimatedTokenCount) const
{
    const std::optional<DocumentKind> kind = detectDocumentKind(from);
    if (!kind) {
        const QString extension = fileExtension(from);
        if (extension.isEmpty())
            throw ReviewError::invalidFileType();
        throw ReviewError::unsupportedFileType(extension);
    }

    // Only a regular file (or a link to one) is read: opening a named pipe or a device would
    // wait, or read, without end. A missing file is a read failure of every kind too.
    if (!QFileInfo(from).isFile())
        throw ReviewError::fileReadFailed();

    QString raw;
    try {
        switch (*kind) {
        case DocumentKind::plainText:
            raw = loadPlainText(from);
            break;
        case DocumentKind::pdf:
            raw = loadPDF(from);
            break;
        case DocumentKind::docx:
            raw = loadDocx(from);
            break;
        }
    } catch (const std::bad_alloc &) {
        // A file too large for the memory left is a read failure, not a crash.
        throw ReviewError::fileReadFailed();
    }

    return documentFromText(*kind, std::move(raw), maxEstimatedTokenCount);
}

LoadedDocument DocumentLoader::documentFromText(DocumentKind kind, QString raw,
                                                std::optional<qint64> maxEstimatedTokenCount) const
{
    LoadedDocument document;
    document.kind = kind;
    document.text = normalizeLineEndings(std::move(raw)).trimmed();
    if (document.text.isEmpty())
        throw ReviewError::emptyDocument();
    document.characterCount = GraphemeCounter::count(document.text);
    document.estimatedTokenCount = m_tokenEstimator.estimateTokens(document.text);
    if (maxEstimatedTokenCount && document.estimatedTokenCount > *maxEstimatedTokenCount)
        throw ReviewError::documentTooLarge(document.estimatedTokenCount, *maxEstimatedTokenCount);
    return document;
}

QString DocumentLoader::loadPlainText(const QString &from) const
{
    QFile file(from);
    if (!file.open(QIODevice::ReadOnly))
        throw ReviewError::fileReadFailed();
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw ReviewError::fileReadFailed();
    file.close();
    std::optional<QString> text = PlainTextDecoder::decode(bytes);
    if (!text)
        throw ReviewError::fileReadFailed();
    return std::move(*text);
}

QString DocumentLoader::loadPDF(const QString &from) const
{
    PdfTextExtractor::Result result = PdfTextExtractor::extract(from);
    switch (result.outcome) {
    case PdfTextExtractor::Outcome::text:
        break;
    case PdfTextExtractor::Outcome::unreadable:
        throw ReviewError::fileReadFailed();
    case PdfTextExtractor::Outcome::cannotOpen:
        throw ReviewError::unsupportedFileType(fileExtension(from));
    case PdfTextExtractor::Outcome::noText:
        throw ReviewError::emptyDocument();
    }
    return std::move(result.text);
}

QString DocumentLoader::loadDocx(const QString &from) const
{
    std::optional<QString> text = DocxTextExtractor().extract(from);
    if (!text)
        throw ReviewError::fileReadFailed();
    return std::move(*text);
}
