#pragma once

#include <QString>
#include <QTextDocument>
#include <QUrl>

// The rich text of one chat message. Answers come from a model that a hostile contract can steer,
// so raw HTML is shown as text and no resource is ever loaded (an image pointing at a local file
// or a server stays an empty frame).
class MessageDocument : public QTextDocument
{
public:
    explicit MessageDocument(QObject *parent = nullptr);

    // Shows a message's content: the placeholder text when it is blank, else the content as
    // Markdown with Windows line ends made plain and blank paragraphs dropped.
    void setContent(const QString &content);
    // Shows one block of contentBlocks() as Markdown.
    void setBlock(const QString &markdown);

    // The content cut into blocks at blank lines outside fenced code, each laid out on its own: a
    // streamed answer grows only in its last block, so the blocks before it keep their layout.
    // Empty when the placeholder is shown.
    static QStringList contentBlocks(const QString &content);

    // The placeholder shown for blank content (what an answer shows before its first piece).
    static QString placeholderText();
    // The Markdown the content is shown as; empty when the placeholder is shown.
    static QString normalizedMarkdown(const QString &content);

protected:
    QVariant loadResource(int type, const QUrl &name) override;
};
