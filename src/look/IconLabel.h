#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

class QLabel;

// An icon beside a text, as the screens use for notes, the selected file and warnings. The icon is
// drawn again for the screen's pixel ratio and palette whenever either changes.
class IconLabel : public QWidget
{
    Q_OBJECT
public:
    // Without a colour the icon takes the text's colour (the secondary colour for secondary text).
    IconLabel(const QString &symbol, const QString &text, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;
    void setSymbol(const QString &symbol);
    // A fixed colour for the icon and, with alsoText, the text.
    void setColour(const QColor &colour, bool alsoText = false);
    void setSecondary(bool secondary);
    void setWordWrap(bool wrap);
    void setIconSize(int size);
    QLabel *textLabel() const { return m_text; }

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refreshIcon();

    QString m_symbol;
    QLabel *m_icon;
    QLabel *m_text;
    std::optional<QColor> m_colour;
    bool m_secondary = false;
    int m_iconSize = 16;
};
