#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// The one rule for what may leave the application: a link the user follows opens in the system's
// browser or mail program only when it is an http, https or mailto address. Model output, pages
// and update notes all go through here, so no other scheme (file:, javascript:, a custom handler)
// is ever handed to the desktop. The one exception, a folder shown in the file manager, has an
// opener of its own that takes nothing else.
namespace ExternalLinks {

// True for a valid http or https address with a host, or a mailto address.
bool mayOpen(const QUrl &url);
// An http or https address with a host read strictly from text (a download or update address).
std::optional<QUrl> webAddress(const QString &text);

// What opens a link. The screens take one, so that tests can see what would be opened instead of
// starting a browser.
using Opener = std::function<void(const QUrl &)>;
// The desktop's handler, behind mayOpen: anything else is refused without a word.
Opener systemOpener();

// True for a file: address of a folder that exists on this machine. Only the folder the user
// just exported into is opened this way ("Open Folder"); a file is never handed to the desktop
// to run or open, and no link in a page or a note may name a folder.
bool mayOpenFolder(const QUrl &url);
// The desktop's file manager, behind mayOpenFolder.
Opener folderOpener();

} // namespace ExternalLinks
