/*
 * Writes WordprocessingML tags as strings under a chosen prefix. start builds the name and
 * attributes, empty and open finish the tag, text splits a string into w:t, w:tab and w:br
 * elements, and paragraph wraps that in w:p. Attribute values and text are escaped through
 * XmlText; names are used as given.
 */
#include "reporting/WordMarkup.h"

#include "reporting/OoxmlNames.h"
#include "reporting/XmlText.h"

using namespace Qt::StringLiterals;

WordMarkup::WordMarkup(const QString &prefix)
    : m_prefix(prefix)
{}

QString WordMarkup::qualified(QStringView name) const
{
    // Prefix "w" gives "w:p"; an empty prefix gives plain "p" for a part with WordprocessingML as
    // its default namespace.
    return m_prefix.isEmpty() ? name.toString() : m_prefix + u':' + name;
}

QString WordMarkup::start(QStringView name, std::initializer_list<std::pair<QStringView, QString>> attributes) const
{
    QString markup = u'<' + qualified(name);
    if (attributes.size() == 0)
        return markup;
    const QString attributePrefix = m_prefix.isEmpty() ? u"w"_s : m_prefix;
    // Each element with attributes declares the prefix itself: empty(u"pStyle", {{u"val",
    // "Heading1"}}) under an empty prefix gives <pStyle xmlns:w="…" w:val="Heading1"/>.
    if (m_prefix.isEmpty())
        markup += " xmlns:w=\""_L1 + OoxmlNames::wordNamespace + u'"';
    for (const auto &[attribute, value] : attributes)
        markup += u' ' + attributePrefix + u':' + attribute + "=\""_L1 + XmlText::escaped(value) + u'"';
    return markup;
}

QString WordMarkup::empty(QStringView name, std::initializer_list<std::pair<QStringView, QString>> attributes) const
{
    return start(name, attributes) + "/>"_L1;
}

QString WordMarkup::open(QStringView name, std::initializer_list<std::pair<QStringView, QString>> attributes) const
{
    return start(name, attributes) + u'>';
}

QString WordMarkup::close(QStringView name) const
{
    return "</"_L1 + qualified(name) + u'>';
}

QString WordMarkup::text(QStringView text) const
{
    // Tabs and line breaks are elements of their own in a run, not characters of w:t.
    QString markup;
    qsizetype from = 0;
    const auto flush = [&](qsizetype to) {
        if (to > from)
            markup += start(u"t", {}) + " xml:space=\"preserve\">"_L1 + XmlText::escaped(text.sliced(from, to - from)) +
                      close(u"t");
        // from skips the tab or newline just handled. For "a\tb", flush(1) writes "a", then w:tab,
        // from becomes 2, and flush(3) writes "b". In "\t\t" the second flush writes nothing.
        from = to + 1;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\t') {
            flush(i);
            markup += empty(u"tab");
        } else if (text[i] == u'\n') {
            flush(i);
            markup += empty(u"br");
        }
    }
    flush(text.size());
    return markup;
}

QString WordMarkup::paragraph(QStringView text, QStringView style) const
{
    QString markup = open(u"p");
    if (!style.isEmpty())
        markup += open(u"pPr") + empty(u"pStyle", {{u"val", style.toString()}}) + close(u"pPr");
    // Empty text gives a paragraph with no run.
    if (!text.isEmpty())
        markup += open(u"r") + this->text(text) + close(u"r");
    return markup + close(u"p");
}
