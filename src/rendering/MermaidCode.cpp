#include "rendering/MermaidCode.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace MermaidCode {

std::optional<QString> normalizedMermaid(const QString &content)
{
    const QString trimmed = content.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // Bare code (or an answer that opens with prose) is passed on as it is; mermaid shows its own
    // syntax error for what it cannot read.
    if (!trimmed.startsWith(u"```"_s))
        return trimmed;
    QStringList kept;
    for (const QString &line : trimmed.split(u'\n')) {
        const QString marker = line.trimmed().toLower();
        if (marker == u"```"_s || marker == u"```mermaid"_s)
            continue;
        kept.append(line);
    }
    const QString code = kept.join(u'\n').trimmed();
    if (code.isEmpty())
        return std::nullopt;
    return code;
}

} // namespace MermaidCode
