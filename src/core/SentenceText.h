#pragma once

#include <QString>

namespace L {

// A message (the service's, the system's) set inside a sentence of ours, which brings its own
// full stop: trimmed, without its closing "." or "。".
inline QString inSentence(const QString &message)
{
    QString text = message.trimmed();
    while (text.endsWith(u'.') || text.endsWith(u'。'))
        text.chop(1);
    return text;
}

} // namespace L
