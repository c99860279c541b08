#pragma once

#include <QString>

#include <optional>

class AppState;

// What the window says while the history or the requirement templates could not be written: the
// banner's lines and the question asked before quitting. In the interface language of the moment;
// no window needed.
namespace SaveFailureNotice {

struct Failures {
    // The system's reason of each store's last failed save; nothing when it is on disk.
    std::optional<QString> history;
    std::optional<QString> templates;

    bool any() const { return history || templates; }
};

Failures of(AppState &state);

// "历史记录未能保存：<reason>。结果仍在窗口中，问题解决后会自动重试。", and the same for the
// templates on a line of its own; empty when everything is saved.
QString banner(const Failures &failures);
// "历史记录尚未保存，仍要退出吗？" (or the templates', or both); empty when everything is saved.
QString quitQuestion(const Failures &failures);

} // namespace SaveFailureNotice
