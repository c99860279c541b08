/*
 * Shows the amendment AmendmentsViewModel holds for the selected finding as a word-level change,
 * and lets the user write, accept or reject it. showFinding stores a copy of the row and the
 * contract text. refresh derives every label, button and the panel's own visibility from that pair
 * and the view model, and runs again on amendmentsChanged and on language changes. openEditor
 * opens an AmendmentEditor on the quoted passage and passes the saved text to
 * AmendmentsViewModel::amend. Accept, Reject and Accept All go straight to the view model.
 */
#include "findingsview/AmendmentPanel.h"

#include "core/L.h"
#include "core/TextDiff.h"
#include "findings/FindingTexts.h"
#include "findingsview/AmendmentEditor.h"
#include "look/Icons.h"
#include "look/UiStyle.h"
#include "workflow/AmendmentsViewModel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The change as rich text: removed words struck through in red, added ones underlined in green,
// line breaks kept.
QString changeHtml(const QList<TextDiff::Piece> &pieces)
{
    // Each piece is HTML-escaped before its newlines become <br>, so characters such as < or & in
    // the contract show as text while the inserted breaks stay markup.
    QString html;
    for (const TextDiff::Piece &piece : pieces) {
        QString text = piece.text.toHtmlEscaped();
        text.replace(u'\n', u"<br>"_s);
        switch (piece.kind) {
        case TextDiff::Piece::Kind::same:
            html += text;
            break;
        case TextDiff::Piece::Kind::removed:
            html += u"<s style=\"color:%1\">"_s.arg(UiStyle::red().name()) + text + u"</s>"_s;
            break;
        case TextDiff::Piece::Kind::added:
            html += u"<u style=\"color:%1\">"_s.arg(UiStyle::green().name()) + text + u"</u>"_s;
            break;
        }
    }
    return html;
}

// What a screen reader says for the change: each removal and addition in words.
QString spokenChange(const QList<TextDiff::Piece> &pieces)
{
    // Unchanged pieces are left out so only the edits are spoken: a removed "30" and an added "60"
    // read as "Amendment: remove “30”; add “60”".
    QStringList parts;
    for (const TextDiff::Piece &piece : pieces) {
        if (piece.kind == TextDiff::Piece::Kind::removed)
            parts.append(L::text(u"删除“%1”"_s, u"remove “%1”"_s).arg(piece.text));
        else if (piece.kind == TextDiff::Piece::Kind::added)
            parts.append(L::text(u"加入“%1”"_s, u"add “%1”"_s).arg(piece.text));
    }
    return L::text(u"修改："_s, u"Amendment: "_s) + parts.join(L::text(u"；"_s, u"; "_s));
}

// Makes a named push button; an empty symbol gives a button with no icon, as Reject and Accept All
// use.
QPushButton *button(const QString &name, const QString &symbol, QWidget *parent)
{
    auto *created = new QPushButton(parent);
    created->setObjectName(name);
    if (!symbol.isEmpty())
        created->setIcon(Icons::icon(symbol, QPalette::ButtonText));
    return created;
}

} // namespace

AmendmentPanel::AmendmentPanel(AmendmentsViewModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(&model)
    , m_heading(UiStyle::label(QString(), UiStyle::Text::caption, this, true))
    , m_change(UiStyle::wrappingLabel(QString(), UiStyle::Text::body, this))
    , m_state(UiStyle::label(QString(), UiStyle::Text::caption, this, true))
    , m_amend(button(u"amendButton"_s, u"square.and.pencil"_s, this))
    , m_accept(button(u"acceptAmendmentButton"_s, u"checkmark"_s, this))
    , m_reject(button(u"rejectAmendmentButton"_s, QString(), this))
    , m_acceptAll(button(u"acceptAllAmendmentsButton"_s, QString(), this))
{
    setObjectName(u"amendmentPanel"_s);
    m_heading->setObjectName(u"amendmentHeading"_s);
    m_change->setObjectName(u"amendmentChange"_s);
    m_change->setTextFormat(Qt::RichText);
    m_change->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_change->setFocusPolicy(Qt::StrongFocus);
    m_state->setObjectName(u"amendmentState"_s);
    // Only texts that never change are registered for retranslation; Amend and Accept All carry a
    // state or a count, so refresh sets them.
    m_texts.text(m_heading, {u"修改"_s, u"Amendment"_s});
    m_texts.text(m_accept, {u"接受"_s, u"Accept"_s});
    m_texts.text(m_reject, {u"拒绝"_s, u"Reject"_s});

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 4, 12, 10);
    column->setSpacing(4);
    column->addWidget(m_heading);
    column->addWidget(m_change);
    column->addWidget(m_state);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addWidget(m_amend);
    buttons->addWidget(m_accept);
    buttons->addWidget(m_reject);
    buttons->addStretch(1);
    buttons->addWidget(m_acceptAll);
    column->addLayout(buttons);

    connect(m_amend, &QPushButton::clicked, this, &AmendmentPanel::openEditor);
    // These guards cover clicks that come after the view model is destroyed or before any finding
    // is shown.
    connect(m_accept, &QPushButton::clicked, this, [this] {
        if (m_model && m_row)
            m_model->setState(m_row->finding, Amendment::State::accepted);
    });
    connect(m_reject, &QPushButton::clicked, this, [this] {
        if (m_model && m_row)
            m_model->setState(m_row->finding, Amendment::State::rejected);
    });
    connect(m_acceptAll, &QPushButton::clicked, &model, &AmendmentsViewModel::acceptAll);
    connect(&model, &AmendmentsViewModel::amendmentsChanged, this, &AmendmentPanel::refresh);
    refresh();
}

void AmendmentPanel::showFinding(const FindingRow *row, const QString &contract)
{
    // The row is copied rather than the pointer kept, so the panel does not depend on the caller's
    // row staying valid after the rows change.
    m_row = row ? std::optional<FindingRow>(*row) : std::nullopt;
    m_contract = contract;
    refresh();
}

void AmendmentPanel::refresh()
{
    setVisible(m_row.has_value() && m_model);
    if (!m_row || !m_model)
        return;
    const Amendment *amendment = m_model->amendmentFor(m_row->finding);
    // A finding can be amended only when passageOf finds its passage in this contract. An existing
    // amendment is still shown when the passage is not found, but the Amend button stays disabled.
    const bool amendable = AmendmentsViewModel::passageOf(*m_row, m_contract).has_value();
    if (amendment) {
        const QList<TextDiff::Piece> pieces = TextDiff::pieces(amendment->original, amendment->replacement);
        m_change->setText(changeHtml(pieces));
        m_change->setAccessibleName(spokenChange(pieces));
        m_state->setText(L::text(u"状态："_s, u"State: "_s) + FindingTexts::amendmentState(amendment->state));
    } else {
        const QString none = amendable ? L::text(u"尚未修改。写下这段原文应当如何表述，接受后即可导出为修订。"_s,
                                                 u"Not amended yet. Write how this passage should read; once "
                                                 u"accepted it can be exported as a tracked change."_s)
                                       : L::text(u"合同中未找到此条原文，无法修改。"_s,
                                                 u"This finding's passage is not in the contract, so it "
                                                 u"cannot be amended."_s);
        // m_change is a rich-text label, so the plain message is escaped for display; the
        // accessible name gets it unescaped.
        m_change->setText(none.toHtmlEscaped());
        m_change->setAccessibleName(none);
    }
    m_state->setVisible(amendment != nullptr);
    m_amend->setText(amendment ? L::text(u"编辑修改"_s, u"Edit Amendment"_s) : L::text(u"修改此条"_s, u"Amend"_s));
    m_amend->setEnabled(amendable);
    m_accept->setVisible(amendment != nullptr);
    m_reject->setVisible(amendment != nullptr);
    // Each button is disabled when the amendment is already in that button's state.
    m_accept->setEnabled(amendment && amendment->state != Amendment::State::accepted);
    m_reject->setEnabled(amendment && amendment->state != Amendment::State::rejected);
    // Accept All appears only while pendingCount is above zero, and its text names the count, e.g.
    // "Accept All (3)".
    const int pending = m_model->pendingCount();
    m_acceptAll->setVisible(pending > 0);
    m_acceptAll->setText(L::text(u"全部接受（%1）"_s, u"Accept All (%1)"_s).arg(pending));
}

void AmendmentPanel::openEditor()
{
    if (!m_model || !m_row)
        return;
    // The passage is looked up again from the stored contract rather than taken from the last
    // refresh, and no editor opens when the passage is not found.
    const std::optional<QuoteLocation> passage = AmendmentsViewModel::passageOf(*m_row, m_contract);
    if (!passage)
        return;
    const QString original = m_contract.mid(passage->start, passage->length);
    const Amendment *amendment = m_model->amendmentFor(m_row->finding);
    // The field starts from the saved replacement if there is one, otherwise from the passage
    // itself. Parenting the dialog to window() makes it modal over the whole window.
    auto *editor = new AmendmentEditor(original, amendment ? amendment->replacement : original, window());
    editor->setAttribute(Qt::WA_DeleteOnClose);
    // The row and the contract are captured by value, so Save amends the finding the editor was
    // opened for, even if showFinding moves the panel on before the dialog closes.
    const FindingRow row = *m_row;
    const QString contract = m_contract;
    connect(editor, &QDialog::accepted, this, [this, editor, row, contract] {
        if (m_model)
            m_model->amend(row, contract, editor->text());
    });
    editor->open();
}

void AmendmentPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        m_texts.retranslate();
        refresh();
    }
}
