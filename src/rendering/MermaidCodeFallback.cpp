/*
 * Builds the syntax-error panel once, in the constructor, from the code and parse error it keeps:
 * a hidden repair bar, the notice row, the line label, mermaid's message, the read-only code view
 * and the button row in one column. retranslate() and restyle() fill in texts and colours, and run
 * again on language and palette changes. Both rely on highlightedLine(), which checks the error's
 * line against the code view's block count. The repair bar's visibility follows setRepairing(),
 * and its cancel button hides it before emitting repairCancelled.
 */
#include "rendering/MermaidCodeFallback.h"

#include "core/L.h"
#include "look/Icons.h"
#include "look/UiStyle.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Side of the warning icon in logical pixels, used both for the label's fixed size and for the
// pixmap drawn into it.
constexpr int iconSize = 18;

// A push button with a pointing-hand cursor; an empty symbol leaves it without an icon, as for the
// cancel button.
QPushButton *button(const QString &objectName, const QString &symbol, QWidget *parent)
{
    auto *created = new QPushButton(parent);
    created->setObjectName(objectName);
    if (!symbol.isEmpty())
        created->setIcon(Icons::icon(symbol, QPalette::ButtonText));
    // Not auto-default, so Enter in an enclosing dialog does not press it.
    created->setAutoDefault(false);
    created->setCursor(Qt::PointingHandCursor);
    return created;
}

} // namespace

MermaidCodeFallback::MermaidCodeFallback(const QString &code, const MermaidParseError &error, QWidget *parent)
    : QWidget(parent)
    , m_code(code)
    , m_error(error)
{
    setObjectName(u"mermaidSyntaxFallback"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    // The repair bar: shown while the owner has the code repaired, above the rest, which stays.
    m_repairBar = new QWidget(this);
    m_repairBar->setObjectName(u"mermaidRepairBar"_s);
    auto *bar = new QHBoxLayout(m_repairBar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(10);
    m_busy = new QProgressBar(m_repairBar);
    m_busy->setObjectName(u"mermaidRepairProgress"_s);
    // A 0 to 0 range makes the bar an endless busy indicator, since the repair reports no
    // progress.
    m_busy->setRange(0, 0);
    m_busy->setTextVisible(false);
    m_busy->setFixedSize(72, 8);
    m_repairText = UiStyle::label(QString(), UiStyle::Text::callout, m_repairBar, true);
    m_repairText->setObjectName(u"mermaidRepairText"_s);
    m_cancel = button(u"mermaidRepairCancelButton"_s, QString(), m_repairBar);
    bar->addWidget(m_busy);
    bar->addWidget(m_repairText, 1);
    bar->addWidget(m_cancel);
    m_repairBar->hide();
    column->addWidget(m_repairBar);

    auto *noticeRow = new QHBoxLayout;
    noticeRow->setSpacing(8);
    m_icon = new QLabel(this);
    m_icon->setObjectName(u"mermaidSyntaxErrorIcon"_s);
    m_icon->setFixedSize(iconSize, iconSize);
    m_notice = UiStyle::label(QString(), UiStyle::Text::headline, this);
    m_notice->setObjectName(u"mermaidSyntaxErrorNotice"_s);
    m_notice->setWordWrap(true);
    noticeRow->addWidget(m_icon, 0, Qt::AlignTop);
    noticeRow->addWidget(m_notice, 1);
    column->addLayout(noticeRow);

    m_lineLabel = UiStyle::label(QString(), UiStyle::Text::bodySemibold, this);
    m_lineLabel->setObjectName(u"mermaidSyntaxErrorLine"_s);
    column->addWidget(m_lineLabel);
    // mermaid's message points at the place with a caret under the line: it needs a fixed pitch.
    m_detail = new QLabel(m_error.message, this);
    m_detail->setObjectName(u"mermaidSyntaxErrorDetail"_s);
    // Plain text format, so any markup in the parser's message is shown literally.
    m_detail->setTextFormat(Qt::PlainText);
    m_detail->setWordWrap(true);
    m_detail->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_detail->setFont(UiStyle::monospaced(UiStyle::Text::caption));
    // An error without a message shows no detail label at all.
    m_detail->setVisible(!m_error.message.isEmpty());
    column->addWidget(m_detail);

    m_codeView = new QPlainTextEdit(this);
    m_codeView->setObjectName(u"mermaidCodeView"_s);
    m_codeView->setReadOnly(true);
    // No wrapping keeps each code line on one screen row, matching the parser's message with its
    // caret.
    m_codeView->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_codeView->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_codeView->setFont(UiStyle::monospaced(UiStyle::Text::callout));
    m_codeView->setPlainText(m_code);
    m_codeView->setMinimumHeight(120);
    // Stretch 1: the code view takes whatever height the column has left over.
    column->addWidget(m_codeView, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_copy = button(u"copyCodeButton"_s, u"doc.on.doc"_s, this);
    m_regenerate = button(u"regenerateFlowchartButton"_s, u"sparkle"_s, this);
    buttons->addWidget(m_copy);
    buttons->addStretch(1);
    buttons->addWidget(m_regenerate);
    column->addLayout(buttons);

    connect(m_copy, &QPushButton::clicked, this, &MermaidCodeFallback::copyCode);
    // The regenerate click is forwarded as the panel's own signal; the owner decides what to do.
    connect(m_regenerate, &QPushButton::clicked, this, &MermaidCodeFallback::regenerateRequested);
    // Cancel hides the bar itself before telling the owner, so the panel does not wait for a
    // setRepairing(false) call.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        setRepairing(false);
        Q_EMIT repairCancelled();
    });
    // Both need the code view already filled, because highlightedLine() counts its blocks.
    restyle();
    retranslate();
    // The code view opens at the line in question.
    if (const int line = highlightedLine()) {
        QTextCursor cursor(m_codeView->document()->findBlockByNumber(line - 1));
        m_codeView->setTextCursor(cursor);
        m_codeView->ensureCursorVisible();
    }
}

int MermaidCodeFallback::highlightedLine() const
{
    // A line outside the code, such as 7 in a five-line text, or a line below 1, yields 0, and
    // then no line is marked or named.
    return m_error.line >= 1 && m_error.line <= m_codeView->document()->blockCount() ? m_error.line : 0;
}

void MermaidCodeFallback::setRepairing(bool repairing)
{
    m_repairing = repairing;
    m_repairBar->setVisible(repairing);
}

void MermaidCodeFallback::copyCode()
{
    // When no clipboard is returned, nothing is copied.
    if (QClipboard *clipboard = QApplication::clipboard())
        clipboard->setText(m_code);
}

void MermaidCodeFallback::changeEvent(QEvent *event)
{
    // Base handling first, then the texts or colours that depend on the changed language or
    // palette.
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    else if (event->type() == QEvent::PaletteChange)
        restyle();
}

void MermaidCodeFallback::restyle()
{
    const QColor warning = UiStyle::orange();
    // The warning icon is drawn at the widget's device pixel ratio in the warning colour, and is
    // drawn again whenever the palette changes.
    m_icon->setPixmap(Icons::pixmap(u"exclamationmark.triangle.fill"_s, warning, iconSize, devicePixelRatioF()));
    // An empty list clears any earlier mark when no line is highlighted.
    QList<QTextEdit::ExtraSelection> marks;
    if (const int line = highlightedLine()) {
        QTextEdit::ExtraSelection mark;
        QColor tint = UiStyle::red();
        // A stronger tint on dark palettes keeps the mark visible: alpha 0.35 there, 0.18 on light
        // ones.
        tint.setAlphaF(UiStyle::isDark(palette()) ? 0.35 : 0.18);
        mark.format.setBackground(tint);
        // FullWidthSelection colours the whole row across the view, with a cursor that selects
        // nothing.
        mark.format.setProperty(QTextFormat::FullWidthSelection, true);
        mark.cursor = QTextCursor(m_codeView->document()->findBlockByNumber(line - 1));
        marks.append(mark);
    }
    m_codeView->setExtraSelections(marks);
}

void MermaidCodeFallback::retranslate()
{
    m_notice->setText(L::text(u"流程图代码有语法错误，未能绘制。"_s,
                              u"The flowchart code has a syntax error and could not be drawn."_s));
    const int line = highlightedLine();
    // The line label and the code view's description are both emptied and the label hidden when
    // highlightedLine() is 0.
    m_lineLabel->setText(line ? L::text(u"第 %1 行"_s, u"Line %1"_s).arg(line) : QString());
    m_lineLabel->setVisible(line != 0);
    m_codeView->setAccessibleName(L::text(u"流程图代码"_s, u"Flowchart code"_s));
    m_codeView->setAccessibleDescription(line ? L::text(u"第 %1 行有语法错误"_s, u"Syntax error on line %1"_s).arg(line)
                                              : QString());
    m_copy->setText(L::text(u"复制代码"_s, u"Copy Code"_s));
    m_copy->setAccessibleName(m_copy->text());
    m_regenerate->setText(L::text(u"重新生成流程图"_s, u"Regenerate flowchart"_s));
    m_regenerate->setAccessibleName(m_regenerate->text());
    m_repairText->setText(L::text(u"正在修复流程图…"_s, u"Repairing the flowchart…"_s));
    // The busy bar takes the repair text as its name, so assistive tools say what it is waiting
    // for.
    m_busy->setAccessibleName(m_repairText->text());
    m_cancel->setText(L::text(u"取消"_s, u"Cancel"_s));
    m_cancel->setAccessibleName(L::text(u"取消修复流程图"_s, u"Cancel repairing the flowchart"_s));
}
