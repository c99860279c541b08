#pragma once

#include "core/Records.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class ReviewViewModel;

// Watches a ReviewViewModel's status for the workspace and says when a review has started (the
// status became loading) and when it has succeeded (it went from loading to success). The
// contract text of a success is the loaded document's text, else the active entry's stored
// contract text, else empty.
class ReviewProgressRelay : public QObject
{
    Q_OBJECT

public:
    using ContractTextSource = std::function<std::optional<QString>()>;

    ReviewProgressRelay(ReviewViewModel *viewModel, ContractTextSource activeContractText, QObject *parent = nullptr);

Q_SIGNALS:
    void reviewStarted(const QString &documentName);
    void reviewSucceeded(const ReviewResult &result, const QString &contractText);

private:
    void onStatusChanged();

    QPointer<ReviewViewModel> m_viewModel;
    ContractTextSource m_activeContractText;
    bool m_wasLoading = false;
};
