#pragma once

#include <QUrl>

#include <functional>

// Opens an address with the system's handler (browser, mail client). The sheet takes one so that
// tests can see what would be opened instead of starting a browser.
using LinkOpener = std::function<void(const QUrl &)>;
