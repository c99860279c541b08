/*
 * Builds and updates the wizard's first step: a heading and hint, the selected-file line with the
 * document detail under it, a no-file line, a busy row, an error line, the recognition panel, and
 * the Select File and Reselect buttons. The constructor lays the widgets out and registers the
 * fixed texts with m_texts. refresh is called by the owning view with the view model and a
 * SubmissionRules snapshot; it decides which rows show and writes the texts built from model data.
 * Both buttons emit chooseFileRequested, and the listener opens the file dialog.
 */
#include "submission/FileStepCard.h"

#include "look/IconLabel.h"
#include "look/Icons.h"
#include "look/UiStyle.h"
#include "submission/RecognitionPanel.h"
#include "submission/SubmissionSteps.h"
#include "workflow/ReviewViewModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace WizardParts;

FileStepCard::FileStepCard(QWidget *parent)
    : StepCard(parent)
{
    setObjectName(u"fileStepCard"_s);
    QVBoxLayout *items = contentLayout();
    items->setSpacing(16);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    // Fixed texts go through m_texts with their Chinese and English forms, so a retranslate
    // relabels them; texts built from model data are set in refresh instead.
    titles->addWidget(heading(m_texts, {u"1. 选择合同文件"_s, u"1. Select Contract File"_s}, this));
    QLabel *subtitle = UiStyle::label(QString(), UiStyle::Text::callout, this, true);
    subtitle->setWordWrap(true);
    m_texts.text(subtitle, {u"支持 TXT、PDF、DOCX，解析完成后即可进入下一步。"_s,
                            u"Supports TXT, PDF, DOCX. Proceed after parsing."_s});
    titles->addWidget(subtitle);
    items->addLayout(titles);

    auto *selected = new QVBoxLayout;
    selected->setSpacing(4);
    // The selected-file line and the no-file line exclude each other: refresh shows exactly one of
    // them, depending on whether the model has a file name.
    m_selectedFile = new IconLabel(u"checkmark.seal"_s, QString(), this);
    m_selectedFile->setObjectName(u"selectedFileLabel"_s);
    m_selectedFile->setWordWrap(true);
    UiStyle::apply(m_selectedFile, UiStyle::Text::callout);
    m_selectedFile->setColour(UiStyle::green());
    selected->addWidget(m_selectedFile);
    m_documentDetail = UiStyle::label(QString(), UiStyle::Text::caption, this, true);
    m_documentDetail->setObjectName(u"documentDetailLabel"_s);
    selected->addWidget(m_documentDetail);
    items->addLayout(selected);
    m_noFile = m_texts.text(new IconLabel(u"folder"_s, QString(), this), {u"未选择文件"_s, u"No file selected"_s});
    m_noFile->setObjectName(u"noFileLabel"_s);
    UiStyle::apply(m_noFile, UiStyle::Text::callout);
    m_noFile->setSecondary(true);
    items->addWidget(m_noFile);
    m_parsing = busyRow(m_texts, {u"正在解析文件，请稍候..."_s, u"Parsing file, please wait..."_s}, this);
    m_parsing->setObjectName(u"fileParsingRow"_s);
    items->addWidget(m_parsing);
    m_error = warning(u"exclamationmark.triangle.fill"_s, this);
    m_error->setObjectName(u"fileErrorLabel"_s);
    items->addWidget(m_error);
    m_recognition = new RecognitionPanel(this);
    items->addWidget(m_recognition);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    auto *choose =
        new QPushButton(Icons::icon(u"square.and.arrow.down.on.square"_s, QPalette::ButtonText), QString(), this);
    m_texts.text(choose, {u"选择文件"_s, u"Select File"_s});
    choose->setObjectName(u"selectFileButton"_s);
    UiStyle::apply(choose, UiStyle::Text::bodySemibold);
    // Select File is never hidden and is the default button, so Enter opens the chooser; Reselect
    // is shown only once a file URL exists.
    choose->setDefault(true);
    connect(choose, &QPushButton::clicked, this, &FileStepCard::chooseFileRequested);
    m_reselect = m_texts.text(new QPushButton(this), {u"重新选择"_s, u"Reselect"_s});
    m_reselect->setObjectName(u"reselectFileButton"_s);
    connect(m_reselect, &QPushButton::clicked, this, &FileStepCard::chooseFileRequested);
    buttons->addWidget(choose);
    buttons->addWidget(m_reselect);
    buttons->addStretch(1);
    items->addLayout(buttons);
    items->addWidget(note(m_texts,
                          {u"若文件超出模型上下文，将在解析阶段提示。"_s,
                           u"If file exceeds context, you'll be notified during parsing."_s},
                          this));
}

void FileStepCard::refresh(const ReviewViewModel *model, const SubmissionRules &rules)
{
    // A null model counts as no file: the no-file line shows, and the parsing row, the error and
    // Reselect stay hidden.
    const std::optional<QString> fileName = model ? model->selectedFileName() : std::nullopt;
    m_selectedFile->setVisible(fileName.has_value());
    // The text is written even while the line is hidden, so it is already current when a file
    // arrives.
    m_selectedFile->setText(L::text(u"已选择: "_s, u"Selected: "_s) + fileName.value_or(QString()));
    const QString detail = rules.documentDetailText();
    // The detail appears only when a file is selected and the rules give a non-empty detail text;
    // an empty string hides it.
    m_documentDetail->setVisible(fileName.has_value() && !detail.isEmpty());
    m_documentDetail->setText(detail);
    m_noFile->setVisible(!fileName.has_value());
    m_parsing->setVisible(model && model->isPreparingDocument());
    const std::optional<ReviewError> error = model ? model->preparationError() : std::nullopt;
    m_error->setVisible(error.has_value());
    if (error) {
        const QString description = error->errorDescription();
        // An error with an empty description still gets a generic reselect message rather than a
        // blank warning.
        m_error->setText(description.isEmpty()
                             ? L::text(u"文件解析失败，请重新选择。"_s, u"File parsing failed, please reselect."_s)
                             : description);
    }
    m_reselect->setVisible(model && model->selectedFileURL().has_value());
    m_recognition->refresh(model);
}
