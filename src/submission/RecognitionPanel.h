#pragma once

#include "look/LanguageTexts.h"

class IconLabel;
class QLabel;
class QProgressBar;
class QPushButton;
class ReviewViewModel;

// The file step's part for scanned PDFs: the offer to read the file with on-device text
// recognition (Recognise / Cancel), the pages going by while it reads (a bar and Cancel), and,
// once the text is recognised, the notice that it may contain errors with the pages to check.
// Hidden when the file is not a scan.
class RecognitionPanel : public TranslatedWidget
{
    Q_OBJECT
public:
    explicit RecognitionPanel(QWidget *parent = nullptr);

    void refresh(const ReviewViewModel *model);

    // "文字由 OCR 识别，可能有误" with the pages to check and the pages not read, when the
    // model's document was recognised; empty otherwise. The confirm step shows it too.
    static QString noticeText(const ReviewViewModel *model);

Q_SIGNALS:
    void recogniseRequested();
    void declineRequested();
    void cancelRequested();

private:
    QWidget *m_offer = nullptr;
    IconLabel *m_offerText = nullptr;
    IconLabel *m_failure = nullptr;
    QWidget *m_progress = nullptr;
    QLabel *m_progressText = nullptr;
    QProgressBar *m_progressBar = nullptr;
    IconLabel *m_notice = nullptr;
};
