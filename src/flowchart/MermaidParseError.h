#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// Why mermaid refused a diagram's code, as its parser told it: the line of the code it stopped at,
// its message (for a parse error, the line's text with a caret under the place, then what it
// expected and what it got), and the tokens it would have accepted there.
struct MermaidParseError {
    // 1-based line of the code; 0 when mermaid named no line (it did not recognise the diagram).
    int line = 0;
    QString message;
    QStringList expected;

    bool operator==(const MermaidParseError &) const = default;

    // Reads an error as the diagram page reports it: an object with "line", "message" and
    // "expected", as a map, a JSON object or JSON text. Whatever is missing or of the wrong kind is
    // left empty, and oversized parts are cut; nothing when the body is no object at all.
    static std::optional<MermaidParseError> fromVariant(const QVariant &body);

    // The longest message and the most expected tokens kept.
    static constexpr qsizetype maximumMessageLength = 4000;
    static constexpr qsizetype maximumExpected = 64;
};

Q_DECLARE_METATYPE(MermaidParseError)
