#pragma once

// The zoom sheet is held through a QPointer, which needs the complete type wherever this is used.
#include "flowchart/MermaidParseError.h"
#include "rendering/MermaidZoomSheet.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class MermaidCodeFallback;
class MermaidWebView;
class QLabel;
class QToolButton;
class WebPageEnvironment;

// The flowchart block of the results: the diagram drawn inline in a rounded frame with a button
// that opens the zoom sheet, or a short notice when the answer holds no diagram.
//
// What is drawn is the answer's code with the usual slips repaired. Code that mermaid still cannot
// parse is never drawn: the block shows the code and the parser's error instead, with buttons to
// copy the code and to ask for a new flowchart, and offers the code once for a model repair
// (repairWanted). The owner of that repair shows it is working (setRepairing), then hands over
// the code it got (showRepairedCode); if it never does, the code stays shown as it is.
class MermaidSectionView : public QWidget
{
    Q_OBJECT
public:
    enum class State { noDiagram, drawing, drawn, failed };

    MermaidSectionView(WebPageEnvironment &environment, QWidget *parent = nullptr);

    const QString &content() const { return m_content; }
    // Sets the stored flowchart answer and rebuilds the block.
    void setContent(const QString &content);

    // The code the block draws (or shows, when it does not parse): the answer's code repaired, or
    // the code handed over by showRepairedCode; nothing when the answer holds no diagram.
    const std::optional<QString> &diagramCode() const { return m_code; }
    State state() const { return m_state; }
    // Why the code was not drawn (failed state only).
    const std::optional<MermaidParseError> &parseError() const { return m_parseError; }

    // Shown over the code that did not parse while the owner has a model repair it; cancelling
    // ends it (repairCancelled). Showing another code ends it too.
    bool isRepairing() const { return m_repairing; }
    void setRepairing(bool repairing);
    // Tries another code for the same answer: drawn, it replaces what is shown (diagramDrawn);
    // if it does not parse either, the block shows that code and its error.
    void showRepairedCode(const QString &code);

    bool isZoomPresented() const { return !m_zoomSheet.isNull(); }
    MermaidZoomSheet *zoomSheet() const { return m_zoomSheet; }
    MermaidWebView *diagramView() const { return m_diagram; }
    // The notice of an answer without a diagram.
    QLabel *fallbackLabel() const { return m_fallback; }
    // The code and error of a diagram that did not parse.
    MermaidCodeFallback *syntaxFallback() const { return m_syntaxFallback; }

    // What the zoom button does: opens the zoom sheet over the window.
    void presentZoom();

Q_SIGNALS:
    void zoomPresentedChanged(bool presented);
    void diagramDrawn(const QString &code);
    void diagramFailed(const QString &code, const MermaidParseError &error);
    // Once per answer, when its repaired code does not parse: the code and the parser's error, for
    // a model to repair. The code is shown with its error meanwhile.
    void repairWanted(const QString &code, const MermaidParseError &error);
    void repairCancelled();
    // The user asks for a new flowchart altogether.
    void regenerateRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void rebuild();
    void clearBlock();
    void draw(const QString &code);
    void takeDrawn();
    void takeFailure(const MermaidParseError &error);
    void placeZoomButton();
    void styleZoomButton();

    WebPageEnvironment &m_environment;
    QString m_content;
    std::optional<QString> m_code;
    State m_state = State::noDiagram;
    std::optional<MermaidParseError> m_parseError;
    bool m_repairOffered = false;
    bool m_repairing = false;
    MermaidWebView *m_diagram = nullptr;
    QLabel *m_fallback = nullptr;
    MermaidCodeFallback *m_syntaxFallback = nullptr;
    QToolButton *m_zoomButton = nullptr;
    QPointer<MermaidZoomSheet> m_zoomSheet;
};
