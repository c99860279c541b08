#pragma once

#include <QString>

#include <optional>

// The flowchart stage is asked for bare Mermaid code but often answers inside a code fence. This
// takes the fence lines away and leaves everything else as the model wrote it.
namespace MermaidCode {

// The Mermaid code of a stored flowchart answer, or nothing when there is none to draw.
std::optional<QString> normalizedMermaid(const QString &content);

} // namespace MermaidCode
