#pragma once

#include "core/Records.h"

#include <QObject>
#include <QPointer>
#include <QString>

class ReviewViewModel;

// Watches a ReviewViewModel's status for the history shell and says when a review has started (the
// status became loading) and when it has succeeded (it went from loading to success), with the
// contract text it was made from.
class ReviewProgressRelay : public QObject
{
    Q_OBJECT

public:
    explicit ReviewProgressRelay(ReviewViewModel *viewModel, QObject *parent = nullptr);

Q_SIGNALS:
    void reviewStarted(const QString &documentName);
    void reviewSucceeded(const ReviewResult &result, const QString &contractText);

private:
    void onStatusChanged();

    QPointer<ReviewViewModel> m_viewModel;
    bool m_wasLoading = false;
};
