#pragma once

#include "core/Records.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class ReviewViewModel;

// Watches a ReviewViewModel's status for the history shell and says when a review has started (the
// status became loading) and when it has succeeded (it went from loading to success), with the
// contract text its owner gives for that result.
class ReviewProgressRelay : public QObject
{
    Q_OBJECT

public:
    using ContractTextSource = std::function<QString(const ReviewResult &result)>;

    ReviewProgressRelay(ReviewViewModel *viewModel, ContractTextSource contractText, QObject *parent = nullptr);

Q_SIGNALS:
    void reviewStarted(const QString &documentName);
    void reviewSucceeded(const ReviewResult &result, const QString &contractText);

private:
    void onStatusChanged();

    QPointer<ReviewViewModel> m_viewModel;
    ContractTextSource m_contractText;
    bool m_wasLoading = false;
};
