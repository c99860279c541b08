/*
 * Builds the interface messages that take a count, an extension or token numbers. Both language
 * forms are made each time, and text() keeps the one for the current language.
 */
#include "core/L.h"

using namespace Qt::StringLiterals;

namespace L {

QString messageCount(qint64 count)
{
    const QString number = QString::number(count);
    // Chinese needs no plural, so only the English branch checks the count: 1 gives "1 message",
    // while 0 and 2 give "0 messages" and "2 messages".
    if (current == AppLanguage::chinese)
        return number + u" 条消息"_s;
    return number + (count == 1 ? u" message"_s : u" messages"_s);
}

QString errorUnsupportedFileType(const QString &extension)
{
    // QString::toUpper is Qt's locale-independent Unicode mapping, as intended here.
    const QString ext = extension.toUpper();
    return text(u"暂不支持导入 "_s + ext + u" 文件，请选择 TXT/PDF/DOCX。"_s,
                u"Importing "_s + ext + u" files is not supported. Please select TXT/PDF/DOCX."_s);
}

QString errorDocumentTooLarge(qint64 estimatedTokens, qint64 limit)
{
    const QString t = QString::number(estimatedTokens);
    const QString l = QString::number(limit);
    return text(u"文件内容过长（预估 "_s + t + u" tokens），已超过当前模型可处理上限 "_s + l +
                    u"。请拆分文档或更换模型。"_s,
                u"File content is too long (estimated "_s + t + u" tokens), exceeding the model's limit of "_s + l +
                    u". Please split the document or use a different model."_s);
}

} // namespace L
