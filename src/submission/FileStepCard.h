#pragma once

#include "submission/WizardParts.h"

class IconLabel;
class QLabel;
class QPushButton;
class RecognitionPanel;
class ReviewViewModel;
class SubmissionRules;

// Step 1: the chosen file and what reading it gave (its kind and size, parsing, or the error),
// with Select File and Reselect.
class FileStepCard : public StepCard
{
    Q_OBJECT
public:
    explicit FileStepCard(QWidget *parent = nullptr);

    // The composed texts (the file line, the document's kind and size, the error) are set here,
    // so the wizard's refresh after a language change re-labels them too.
    void refresh(const ReviewViewModel *model, const SubmissionRules &rules);

    RecognitionPanel *recognitionPanel() const { return m_recognition; }

Q_SIGNALS:
    void chooseFileRequested();

private:
    IconLabel *m_selectedFile = nullptr;
    QLabel *m_documentDetail = nullptr;
    IconLabel *m_noFile = nullptr;
    QWidget *m_parsing = nullptr;
    IconLabel *m_error = nullptr;
    QPushButton *m_reselect = nullptr;
    RecognitionPanel *m_recognition = nullptr;
};
