#include "reporting/ReportContent.h"

using namespace Qt::StringLiterals;

namespace MarkdownReport {

QString write(const ReportContent &content)
{
    QString out = u"# "_s + content.title + u"\n\n"_s;
    for (const QString &line : content.details)
        out += u"- "_s + line + u'\n';
    for (const ReportSection &section : content.sections) {
        out += u"\n## "_s + section.heading + u"\n\n"_s;
        const QString text = section.text.trimmed();
        if (section.kind == ReportSection::Kind::diagram) {
            // A fence longer than any run of backticks in the code, so nothing in it ends the fence.
            int longest = 2;
            int run = 0;
            for (QChar c : text) {
                run = c == u'`' ? run + 1 : 0;
                longest = std::max(longest, run);
            }
            const QString fence(longest + 1, u'`');
            out += fence + u"mermaid\n"_s + text + u'\n' + fence + u'\n';
        } else {
            out += text + u'\n';
        }
    }
    return out;
}

} // namespace MarkdownReport
