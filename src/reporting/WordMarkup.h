#pragma once

#include <QString>
#include <QStringView>

// WordprocessingML written as text, for splicing into a part some other program wrote: its
// elements take the prefix that part binds to the WordprocessingML namespace. When the part uses
// it as the default namespace, the attributes (which must be in the namespace, and unprefixed
// attributes never are) get a prefix declared on each element that has them.
class WordMarkup
{
public:
    explicit WordMarkup(const QString &prefix = QStringLiteral("w"));

    // <p:name attr="value" …/> and <p:name …>; attributes are (local name, value) pairs, values
    // escaped here.
    QString empty(QStringView name, std::initializer_list<std::pair<QStringView, QString>> attributes = {}) const;
    QString open(QStringView name, std::initializer_list<std::pair<QStringView, QString>> attributes = {}) const;
    QString close(QStringView name) const;
    // <p:t xml:space="preserve">text</p:t>, the text escaped.
    QString text(QStringView text) const;
    // A paragraph of plain text; style is a paragraph style id (none when empty).
    QString paragraph(QStringView text, QStringView style = {}) const;

    QString qualified(QStringView name) const;

private:
    QString start(QStringView name, std::initializer_list<std::pair<QStringView, QString>> attributes) const;

    QString m_prefix;
};
