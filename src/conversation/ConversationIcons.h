#pragma once

#include <QIcon>
#include <QString>

#include <functional>

// Icons of the conversation screen by their symbol names ("arrow.up", "stop.fill", ...). The
// application may hand in its own icon table; without one, simple line drawings are used.
using IconProvider = std::function<QIcon(const QString &symbolName)>;

QIcon drawnConversationIcon(const QString &symbolName, const QColor &color);
