/*
 * Builds ReviewError values through named factories and turns them into user-facing text. Each
 * factory sets only the fields its kind carries (text, token estimate and limit, settings flag)
 * and leaves the rest at their defaults. errorDescription chooses its text per kind only when
 * called, through L, so it follows whichever interface language is current at that moment.
 */
#include "core/ReviewError.h"

#include "core/L.h"

using namespace Qt::StringLiterals;

ReviewError ReviewError::unsupportedFileType(const QString &extension)
{
    ReviewError e(Kind::unsupportedFileType);
    e.m_text = extension;
    return e;
}

ReviewError ReviewError::documentTooLarge(qint64 estimatedTokens, qint64 limit)
{
    ReviewError e(Kind::documentTooLarge);
    e.m_estimatedTokens = estimatedTokens;
    e.m_limit = limit;
    return e;
}

ReviewError ReviewError::serviceError(const QString &message)
{
    ReviewError e(Kind::serviceError);
    e.m_text = message;
    return e;
}

ReviewError ReviewError::serviceErrorPointingToSettings(const QString &message)
{
    // Built on serviceError, so the kind stays serviceError; only the flag differs, which makes it
    // unequal to a plain serviceError carrying the same message.
    ReviewError e = serviceError(message);
    e.m_pointsToSettings = true;
    return e;
}

bool ReviewError::pointsToSettings() const
{
    // Missing keys and bad endpoints point to Settings whatever the flag says; a serviceError does
    // so only when it was built by serviceErrorPointingToSettings.
    return m_pointsToSettings || m_kind == Kind::missingAPIKey || m_kind == Kind::invalidAPIEndpoint;
}

QString ReviewError::errorDescription() const
{
    switch (m_kind) {
    case Kind::unsupportedFileType:
        // The stored extension is handed to L, which formats it into the localised message.
        return L::errorUnsupportedFileType(m_text);
    case Kind::documentTooLarge:
        return L::errorDocumentTooLarge(m_estimatedTokens, m_limit);
    case Kind::serviceError:
        // The service's message is shown as received, with no translation.
        return m_text;
    case Kind::invalidFileType:
        return L::text(u"文件类型识别失败。"_s, u"Failed to identify file type."_s);
    case Kind::fileReadFailed:
        return L::text(u"读取文件失败，请确认文件未被占用或已授予读取权限。"_s,
                       u"Failed to read file. Please ensure the file is not in use and you have read permission."_s);
    case Kind::emptyDocument:
        return L::text(u"文件内容为空，无法进行审核。"_s, u"File content is empty and cannot be reviewed."_s);
    case Kind::missingReviewPosition:
        return L::text(u"请先填写审核立场，再执行审核。"_s,
                       u"Please fill in review stance before starting the review."_s);
    case Kind::missingAPIKey:
        return L::text(u"请先在设置中填写有效的 API Key。"_s, u"Please fill in a valid API Key in Settings first."_s);
    case Kind::invalidAPIEndpoint:
        return L::text(u"API Base URL 无效，请在设置中检查填写是否正确。"_s,
                       u"API Base URL is invalid. Please check your settings."_s);
    case Kind::decodingFailed:
        return L::text(u"解析模型响应失败。"_s, u"Failed to parse model response."_s);
    }
    // Reached only by a kind outside the enumerators, which gives empty text.
    return {};
}
