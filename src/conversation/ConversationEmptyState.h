#pragma once

#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;

// What the message area shows for a session without messages: an invitation and three suggested
// questions. Choosing one puts it into the question field (the screen does that) and sends nothing.
class ConversationEmptyState : public QWidget
{
    Q_OBJECT

public:
    explicit ConversationEmptyState(QWidget *parent = nullptr);

    // Sets the texts in the current language.
    void retranslate();

Q_SIGNALS:
    void suggestionChosen(const QString &question);

private:
    QLabel *m_title;
    QLabel *m_subtitle;
    QLabel *m_tryAsking;
    QList<QPushButton *> m_suggestionButtons;
};
