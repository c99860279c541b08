/*
 * Turns symbol names into bundled Lucide SVG resources and draws them tinted. table maps names to
 * files. renderer loads an SVG once per symbol and colour, with currentColor replaced. render
 * paints it into a transparent pixmap of the asked size and ratio. TintedIconEngine wraps render
 * for QIcon and resolves its colour at each paint, from a role of the application palette or from
 * a fixed colour, so one QIcon follows palette changes.
 */
#include "look/Icons.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QSvgRenderer>

using namespace Qt::StringLiterals;

namespace {

// Symbol name of the screens → Lucide file name (without ".svg").
const QHash<QString, QString> &table()
{
    // Built on the first call. Two names may share one file: "checkmark.seal" and
    // "checkmark.seal.fill" both draw badge-check.
    static const QHash<QString, QString> map{
        {u"plus"_s, u"plus"_s},
        {u"trash"_s, u"trash-2"_s},
        {u"gear"_s, u"settings"_s},
        {u"magnifyingglass"_s, u"search"_s},
        {u"tray.and.arrow.up"_s, u"file-up"_s},
        {u"doc.text.magnifyingglass"_s, u"file-search"_s},
        {u"bubble.left.and.bubble.right"_s, u"messages-square"_s},
        {u"bubble.right.dashed"_s, u"message-square-dashed"_s},
        {u"doc.on.doc"_s, u"files"_s},
        {u"person.text.rectangle"_s, u"id-card"_s},
        {u"list.bullet.rectangle"_s, u"clipboard-list"_s},
        {u"checkmark.circle"_s, u"circle-check"_s},
        {u"checkmark"_s, u"check"_s},
        {u"checkmark.seal"_s, u"badge-check"_s},
        {u"checkmark.seal.fill"_s, u"badge-check"_s},
        {u"folder"_s, u"folder"_s},
        {u"exclamationmark.triangle.fill"_s, u"triangle-alert"_s},
        {u"exclamationmark.octagon.fill"_s, u"octagon-alert"_s},
        {u"square.and.arrow.down.on.square"_s, u"file-down"_s},
        {u"info.circle"_s, u"info"_s},
        {u"doc"_s, u"file"_s},
        {u"list.bullet"_s, u"list"_s},
        {u"hourglass"_s, u"hourglass"_s},
        {u"paperplane.fill"_s, u"send"_s},
        {u"tray"_s, u"inbox"_s},
        {u"squares.below.rectangle"_s, u"workflow"_s},
        {u"doc.text"_s, u"file-text"_s},
        {u"briefcase.fill"_s, u"briefcase"_s},
        {u"building.columns"_s, u"landmark"_s},
        {u"person.2.wave.2"_s, u"users"_s},
        {u"doc.badge.plus"_s, u"file-plus"_s},
        {u"clock.arrow.circlepath"_s, u"history"_s},
        {u"square.and.pencil"_s, u"square-pen"_s},
        {u"arrow.up"_s, u"arrow-up"_s},
        {u"arrow.down"_s, u"arrow-down"_s},
        {u"stop.fill"_s, u"square"_s},
        {u"sparkle"_s, u"sparkle"_s},
        {u"plus.magnifyingglass"_s, u"zoom-in"_s},
        {u"minus.magnifyingglass"_s, u"zoom-out"_s},
        {u"clock"_s, u"clock"_s},
        {u"laptop.check"_s, u"laptop-minimal-check"_s},
        {u"network"_s, u"network"_s},
        {u"globe"_s, u"globe"_s},
        {u"arrow.clockwise"_s, u"rotate-cw"_s},
    };
    return map;
}

// The SVG text with its stroke colour replaced; renderers are kept per colour.
QSvgRenderer *renderer(const QString &symbol, const QColor &color)
{
    // Entries are never removed. The renderers are parented to qApp and live as long as the
    // application, one for each distinct symbol and colour asked for.
    static QHash<QString, QSvgRenderer *> cache;
    // The key includes alpha, for example "trash|#ff000000" for opaque black.
    const QString key = symbol + u'|' + color.name(QColor::HexArgb);
    // value() gives nullptr for a missing key, so only a cached renderer returns here.
    if (QSvgRenderer *found = cache.value(key))
        return found;
    // For an unknown symbol fileFor is empty, the open fails and nullptr is returned. A failed
    // lookup is not cached, so it is tried again on each call.
    QFile file(Icons::fileFor(symbol));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    QByteArray svg = file.readAll();
    // Alpha is stripped because name() gives #rrggbb for the SVG. render applies transparency
    // instead, through the painter's opacity: a colour at alpha 0.4 is drawn opaque at opacity
    // 0.4.
    const QColor opaque(color.red(), color.green(), color.blue());
    svg.replace("currentColor", opaque.name().toLatin1());
    auto *created = new QSvgRenderer(svg, qApp);
    cache.insert(key, created);
    return created;
}

QPixmap render(const QString &symbol, const QColor &color, const QSize &size, qreal dpr)
{
    // The pixmap is in device pixels: 16×16 at ratio 2 is 32×32 but lays out as 16×16. It is
    // filled transparent because a new pixmap's content is undefined.
    QPixmap pixmap(size * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    // Without a renderer the empty pixmap of the asked size is returned, so the layout keeps its
    // space.
    if (QSvgRenderer *svg = renderer(symbol, color)) {
        QPainter painter(&pixmap);
        painter.setOpacity(color.alphaF());
        svg->render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    return pixmap;
}

// Draws the icon on demand, so every size and pixel ratio is sharp and the palette colour is the
// one in force when it is painted.
class TintedIconEngine : public QIconEngine
{
public:
    TintedIconEngine(QString symbol, std::optional<QPalette::ColorRole> role, QColor color)
        : m_symbol(std::move(symbol))
        , m_role(role)
        , m_color(color)
    {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        // The painted device's ratio keeps the icon sharp on high-DPI screens; without a device, 1
        // is used.
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, scaledPixmap(rect.size(), mode, state, dpr));
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // Only the mode affects the colour; the on/off state is ignored.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        return render(m_symbol, colorFor(mode), size, scale);
    }

    QIconEngine *clone() const override { return new TintedIconEngine(m_symbol, m_role, m_color); }
    QString key() const override { return u"pactora-tinted"_s; }

private:
    QColor colorFor(QIcon::Mode mode) const
    {
        // The application palette is read at every paint, not the palette of the widget showing
        // the icon.
        const QPalette palette = QApplication::palette();
        if (m_role) {
            // Disabled icons take the Disabled group of the role; every other mode uses the Active
            // group.
            const auto group = mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active;
            return palette.color(group, *m_role);
        }
        // A fixed colour keeps its hue when disabled but gets 40 % of its alpha, so opaque orange
        // is drawn at alpha 0.4.
        if (mode == QIcon::Disabled) {
            QColor faded = m_color;
            faded.setAlphaF(m_color.alphaF() * 0.4);
            return faded;
        }
        return m_color;
    }

    QString m_symbol;
    std::optional<QPalette::ColorRole> m_role;
    QColor m_color;
};

} // namespace

namespace Icons {

QString fileFor(const QString &symbol)
{
    const auto found = table().constFind(symbol);
    // For example "trash" gives ":/look/icons/trash-2.svg".
    return found == table().cend() ? QString() : u":/look/icons/"_s + *found + u".svg"_s;
}

QStringList symbols()
{
    // The names come in QHash order, which is unspecified.
    return table().keys();
}

QIcon icon(const QString &symbol, QPalette::ColorRole role)
{
    // The invalid QColor is never used, because a role is set.
    return QIcon(new TintedIconEngine(symbol, role, QColor()));
}

QIcon icon(const QString &symbol, const QColor &color)
{
    return QIcon(new TintedIconEngine(symbol, std::nullopt, color));
}

QPixmap pixmap(const QString &symbol, const QColor &color, int size, qreal dpr)
{
    return render(symbol, color, QSize(size, size), dpr);
}

} // namespace Icons
