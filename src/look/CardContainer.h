#pragma once

#include <QWidget>

class QVBoxLayout;

// The rounded card in which every wizard step and result section is drawn: its content in a
// left-aligned column with 20 pixels of padding, on a rounded rectangle (radius 18) filled with a
// soft gradient of the text-background colour, over a faint shadow. Follows the palette.
class CardContainer : public QWidget
{
    Q_OBJECT
public:
    explicit CardContainer(QWidget *parent = nullptr);

    // Where the card's content goes.
    QVBoxLayout *contentLayout() const { return m_content; }

    static constexpr int radius = 18;
    static constexpr int padding = 20;
    // Room around the rounded rectangle for the shadow (blur 12, 8 pixels downward).
    static constexpr int shadowMargin = 10;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_content;
};

// A plain rounded panel: the template chooser's and the preview's grey boxes.
class RoundedPanel : public QWidget
{
    Q_OBJECT
public:
    // The fill is the window text colour at fillOpacity (grey in light and dark palettes alike).
    RoundedPanel(int radius, qreal fillOpacity, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_radius;
    qreal m_fillOpacity;
};
