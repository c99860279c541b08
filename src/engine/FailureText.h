#pragma once

#include <QString>

#include <exception>

// What callers of the engine show for a failure they caught: a ReviewError's text in the current
// interface language, a transport failure's own description (Qt's words), anything else's what().
QString failureText(const std::exception_ptr &error);

// True when the failure is a transfer that was cancelled on purpose; the task that cancelled it
// shows nothing.
bool isCancellation(const std::exception_ptr &error);
