#pragma once

#include "core/L.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

// The texts of a screen that follow the interface language. A screen binds each text where it
// makes the widget; the binding sets it at once and again on every retranslate(), which the
// screen calls on QEvent::LanguageChange. So a language switch re-labels the screen in place and
// nothing on it (typed text, scroll positions, pages, a streaming answer) is rebuilt. A binding
// whose widget is gone is dropped.
class LanguageTexts
{
public:
    // A text in both interface languages.
    struct Phrase {
        QString chinese;
        QString english;
        QString operator()() const { return L::text(chinese, english); }
    };

    // Runs `apply` now and on every retranslate() while `target` lives.
    void bind(QObject *target, std::function<void()> apply);

    template <typename W> W *text(W *widget, Phrase phrase)
    {
        bind(widget, [widget, phrase] { widget->setText(phrase()); });
        return widget;
    }
    template <typename W> W *placeholder(W *widget, Phrase phrase)
    {
        bind(widget, [widget, phrase] { widget->setPlaceholderText(phrase()); });
        return widget;
    }

    void retranslate();

private:
    struct Binding {
        QPointer<QObject> target;
        std::function<void()> apply;
    };
    std::vector<Binding> m_bindings;
};

// A plain widget whose bound texts follow the interface language (a page a function builds).
class TranslatedWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TranslatedWidget(QWidget *parent = nullptr);

    LanguageTexts &texts() { return m_texts; }

protected:
    void changeEvent(QEvent *event) override;

private:
    LanguageTexts m_texts;
};
