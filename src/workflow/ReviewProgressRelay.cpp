/*
 * Turns the view model's status changes into two signals. A document name in the status means a
 * review started. A result arriving right after a loading status means it succeeded, and it is
 * sent with the contract text.
 */
#include "workflow/ReviewProgressRelay.h"

#include "workflow/ReviewViewModel.h"

ReviewProgressRelay::ReviewProgressRelay(ReviewViewModel *viewModel, QObject *parent)
    : QObject(parent)
    , m_viewModel(viewModel)
    , m_wasLoading(viewModel && viewModel->status().isLoading())
{
    if (viewModel)
        connect(viewModel, &ReviewViewModel::statusChanged, this, &ReviewProgressRelay::onStatusChanged);
}

void ReviewProgressRelay::onStatusChanged()
{
    if (!m_viewModel)
        return;
    const ReviewStatus status = m_viewModel->status();
    const bool wasLoading = m_wasLoading;
    // This is updated before the early return, so a start still leaves the flag set for the next
    // change.
    m_wasLoading = status.isLoading();
    if (const QString *documentName = status.documentName()) {
        Q_EMIT reviewStarted(*documentName);
        return;
    }
    const ReviewResult *result = status.result();
    // A success not preceded by loading, such as a history entry being shown, is not relayed.
    if (!wasLoading || !result)
        return;
    Q_EMIT reviewSucceeded(*result, m_viewModel->resultContractText());
}
